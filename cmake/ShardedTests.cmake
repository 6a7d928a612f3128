# Runs a GoogleTest binary as a few ctest entries, each one process that runs
# every n-th test. One process per test costs seconds each under the
# sanitizers; a handful of shards keeps every core busy at a fraction of that.
function(tarnwick_add_sharded_tests target shard_count)
  math(EXPR last_shard "${shard_count} - 1")
  foreach(shard RANGE ${last_shard})
    set(name ${target}.shard${shard})
    add_test(NAME ${name} COMMAND ${target} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shard_count};GTEST_SHARD_INDEX=${shard};QT_QPA_PLATFORM=offscreen")
  endforeach()
endfunction()
