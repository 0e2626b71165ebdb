# Fails when the program named by PROGRAM needs Qt Widgets or Qt Gui: the
# application server runs on machines without a desktop, so neither may be
# among the libraries it loads (ldd lists them with their own dependencies).
#   cmake -DPROGRAM=<file> -P NoDesktopLibraries.cmake
if(NOT PROGRAM OR NOT EXISTS "${PROGRAM}")
  message(FATAL_ERROR "no program to check: '${PROGRAM}'")
endif()
execute_process(COMMAND ldd "${PROGRAM}" OUTPUT_VARIABLE libs ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ldd ${PROGRAM} failed (${rc}): ${err}")
endif()
# The list is read at all: the program needs Qt Core.
if(NOT libs MATCHES "libQt6Core\\.so")
  message(FATAL_ERROR "ldd ${PROGRAM} lists no Qt Core; cannot judge:\n${libs}")
endif()
set(found "")
foreach(module Widgets Gui OpenGL PrintSupport)
  if(libs MATCHES "libQt6${module}\\.so")
    list(APPEND found "libQt6${module}")
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "${PROGRAM} needs ${found}:\n${libs}")
endif()
message(STATUS "${PROGRAM} needs no Qt Widgets nor Qt Gui")
