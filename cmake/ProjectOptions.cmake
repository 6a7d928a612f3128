# The warnings of every target of our own, also of those built without the
# shared settings below.
add_library(tarnwick_warnings INTERFACE)
target_compile_options(tarnwick_warnings INTERFACE -Wall -Wextra)
# Errors only in the builds that CI runs, with the compilers it pins: another
# compiler or a later version warns of new things, which must not stop a
# person's build.
option(TARNWICK_WARNINGS_AS_ERRORS "Treat warnings in our own code as errors" OFF)
if(TARNWICK_WARNINGS_AS_ERRORS)
  target_compile_options(tarnwick_warnings INTERFACE -Werror)
endif()

# Compiler settings shared by every target of our own.
add_library(tarnwick_options INTERFACE)
target_link_libraries(tarnwick_options INTERFACE tarnwick_warnings)
# GCC 12 reports std::optional members as maybe-uninitialized when it
# inlines deeply (at -O2 and -O3), where they are not; which sources share a
# batch, and so what it inlines, changes as files are added, so it stays a
# warning even where warnings are errors and the compiler is pinned.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(tarnwick_options INTERFACE -Wno-error=maybe-uninitialized)
endif()

# A fuzzer learns only from the coverage of the code it reaches, so with the
# fuzzers on every target of our own is instrumented for them (the fuzzer's
# own runtime is linked into the fuzzers alone), and ASan and UBSan are on.
if(TARNWICK_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzzers need Clang: configure with CXX=clang++")
  endif()
  set(TARNWICK_SANITIZE ON)
  target_compile_options(tarnwick_options INTERFACE -fsanitize=fuzzer-no-link)
  target_link_options(tarnwick_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

if(TARNWICK_SANITIZE)
  set(sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  # Clang's "undefined" also checks the type of every call through a function
  # pointer, which GCC does not; Clang 14 cannot emit that check for coroutines.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    list(APPEND sanitizer_flags -fno-sanitize=function)
  endif()
  target_compile_options(tarnwick_options INTERFACE ${sanitizer_flags})
  target_link_options(tarnwick_options INTERFACE ${sanitizer_flags})
endif()

# Line tables are all a sanitizer report needs for file:line stack traces;
# full debug information makes objects several times larger and links slower.
if(TARNWICK_LINE_TABLES_ONLY)
  target_compile_options(tarnwick_options INTERFACE $<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
endif()

# Headers every target includes; precompiled once per target.
set(TARNWICK_PRECOMPILED_HEADERS
  <QString> <QByteArray> <QObject> <QStringList> <QVariant> <QPointer>
  <nlohmann/json.hpp> <memory> <optional> <vector> <functional> <string>)
