# Links with mold when it is installed: GNU ld spends many seconds on the
# sanitized test program, mold a fraction of one.
find_program(MOLD_PROGRAM mold)
if(MOLD_PROGRAM)
  target_link_options(tarnwick_options INTERFACE -fuse-ld=mold)
endif()
