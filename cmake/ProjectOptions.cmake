# Compiler settings shared by every target of our own.
add_library(tarnwick_options INTERFACE)
target_compile_options(tarnwick_options INTERFACE -Wall -Wextra -Werror)

if(TARNWICK_SANITIZE)
  set(sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_compile_options(tarnwick_options INTERFACE ${sanitizer_flags})
  target_link_options(tarnwick_options INTERFACE ${sanitizer_flags})
endif()

# Headers every target includes; precompiled once per target.
set(TARNWICK_PRECOMPILED_HEADERS
  <QString> <QByteArray> <QObject> <QStringList> <QVariant> <QPointer>
  <nlohmann/json.hpp> <memory> <optional> <vector> <functional> <string>)
