# Compiler settings shared by every target of our own.
add_library(tarnwick_options INTERFACE)
target_compile_options(tarnwick_options INTERFACE -Wall -Wextra -Werror)
# GCC 12 reports std::optional members as maybe-uninitialized when it
# inlines deeply (at -O2 and -O3), where they are not; keep it a warning.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(tarnwick_options INTERFACE -Wno-error=maybe-uninitialized)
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
