#pragma once

#include <QString>

// The environment variables through which the dynamic loader and the C
// library load code or read files of the caller's choosing as a program
// starts, or when it calls them: glibc's own list of variables it drops for
// setuid programs, less TMPDIR, which only names where temporary files go.
//
//   LD_*              every variable of the dynamic loader (LD_PRELOAD,
//                     LD_LIBRARY_PATH, LD_AUDIT, LD_DEBUG_OUTPUT, ...)
//   MALLOC_*          malloc's settings, MALLOC_TRACE's file among them
//   GLIBC_TUNABLES    the C library's tunables
//   GCONV_PATH        where iconv loads its converters from
//   GETCONF_DIR       where getconf finds its programs
//   LOCPATH, NLSPATH  where locales and message catalogs are read from
//   TZDIR             where time zones are read from
//   HOSTALIASES, LOCALDOMAIN, RES_OPTIONS, RESOLV_HOST_CONF, NIS_PATH
//                     the resolver's and NIS's files and options
//
// The sandbox program never starts with one of them, and a launch file may
// not set them at all.
namespace vosk::ShellSessions {

bool isLoaderVariable(const QString& name);

} // namespace vosk::ShellSessions
