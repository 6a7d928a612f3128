# Links with mold when it is installed: GNU ld spends many seconds on the
# sanitized test program, mold a fraction of one.
find_program(MOLD_PROGRAM mold)
if(MOLD_PROGRAM)
  # Unlike GNU ld, mold merges the compiler's startup, cold and exit code into
  # .text in input order, so every object's static initializers and error
  # paths land between the code that runs, and the pages read at launch spread
  # over the whole program; kept apart, the code that runs lies close together.
  target_link_options(tarnwick_options INTERFACE -fuse-ld=mold -Wl,-z,keep-text-section-prefix)
endif()
