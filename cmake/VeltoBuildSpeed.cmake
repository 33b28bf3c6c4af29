# Unity builds (VELTO_UNITY, on by default): the files of each library and
# test program are compiled a batch at a time, so the headers they share
# (mostly the standard library's: 50,000 lines under a typical file's 1,600)
# are parsed, and their inline code compiled, once per batch instead of once
# per file. That takes a third of the compile time. Every library and test
# program goes through velto_unity_build, so new files and libraries are
# batched without anyone listing them.
#
# A batch holds up to 64 files, so today nearly every library and test
# program is one: what each batch repeats (those headers, and the inline
# and template code of the program's own that every file uses) is a few
# seconds of processor time under the sanitizers, and batches of 16 spent
# 40 % of a library's compile time on it (a fifth of a test program's). A
# change to one file recompiles its whole batch, under a minute for the
# largest; the cap keeps a library that grows in more than one batch, so
# that the cores still share the work.
#
# Names with internal linkage (in an anonymous namespace, `static`, a
# `const` at namespace scope) then share a batch with the other files' and
# must be unique within their library or test program: give a new one a
# name of its own file's (a file listed in cmake/SeparateFiles.txt is
# compiled on its own, but every tree then compiles it at full cost, so
# the list is kept empty). -DVELTO_UNITY_BATCH_SIZE=0 puts each target into one
# batch and so shows every such clash at once (batches move as files are
# added, so a clash must be settled even where today's batches part it).
#
# X11's headers define macros (None, Bool, Status, Window...) that would
# rewrite the names of every file compiled after them in a batch, so the
# files that include them (directly, or through tests/app/XView.h, XHand.h
# or tests/support/XUser.h) go into a batch of their own per target, never
# mixed with the others. The whole-program tests are most of them: compiled
# one by one they cost three times what they cost as one batch. Each of those
# files keeps its own names in a namespace named after the file, so that the
# fixtures and helpers they all have (User, Step, Done...) cannot meet.
#
# CMake's own batching (UNITY_BUILD_MODE BATCH) cannot keep two kinds of
# file apart, so the batches are named here instead (mode GROUP, a
# UNITY_GROUP per file): the other files in order, VELTO_UNITY_BATCH_SIZE to
# a batch as CMake would cut them, and the X11 files in one more. A file
# given no group (those of VELTO_SEPARATE_FILES) is compiled on its own.
option(VELTO_UNITY "Compile each library and test program in batches of files" ON)
set(VELTO_UNITY_BATCH_SIZE 64 CACHE STRING "Source files per unity batch (0: the whole target)")

file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/SeparateFiles.txt VELTO_SEPARATE_FILES REGEX "^[^#]")
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/cmake/SeparateFiles.txt)

function(velto_unity_build target)
  if(NOT VELTO_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(batched 0)
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.(c|cc|cpp|cxx)$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE ${src})
      set(src ${source_dir}/${src})
    endif()
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${src})
    file(STRINGS ${src} x11_lines REGEX "#include[ \t]*(<X11/|\"[^\"]*(X11|XUser|XView|XHand)[^\"]*\")")
    if(relative IN_LIST VELTO_SEPARATE_FILES)
      continue()
    elseif(x11_lines)
      set(group x11)
    else()
      set(group batch_0)
      if(VELTO_UNITY_BATCH_SIZE GREATER 0)
        math(EXPR index "${batched} / ${VELTO_UNITY_BATCH_SIZE}")
        set(group batch_${index})
      endif()
      math(EXPR batched "${batched} + 1")
    endif()
    set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${group})
  endforeach()
endfunction()
