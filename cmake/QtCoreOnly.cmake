cmake_minimum_required(VERSION 3.22)
# Run as a test: cmake -DLINKS=<file> -P QtCoreOnly.cmake
# LINKS holds one line per target, "target: item item ...", the libraries each of the Qt-Core-only
# targets links (written at generate time from their LINK_LIBRARIES and
# INTERFACE_LINK_LIBRARIES). Every item must be Qt6::Core or another target of the file, so that
# nothing they link reaches Qt Gui or Qt Widgets, however deep.
file(STRINGS "${LINKS}" lines)
set(targets)
foreach(line IN LISTS lines)
    string(FIND "${line}" ": " cut)
    string(SUBSTRING "${line}" 0 ${cut} target)
    list(APPEND targets "${target}")
endforeach()
# The system's own libraries that Windows code calls by name (the user's display name): they
# know no window toolkit.
set(system_libraries secur32)
set(failed FALSE)
foreach(line IN LISTS lines)
    string(FIND "${line}" ": " cut)
    string(SUBSTRING "${line}" 0 ${cut} target)
    math(EXPR cut "${cut} + 2")
    string(SUBSTRING "${line}" ${cut} -1 items)
    separate_arguments(items UNIX_COMMAND "${items}")
    foreach(item IN LISTS items)
        if(item STREQUAL "" OR item STREQUAL "Qt6::Core" OR item IN_LIST targets)
            continue()
        endif()
        # CMake marks the items linked from another folder's CMakeLists with ::@(...) and ::@.
        if(item MATCHES "^::@")
            continue()
        endif()
        # A generator expression of CMake's own for static libraries: $<LINK_ONLY:x> names x.
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" named "${item}")
        if(named STREQUAL "Qt6::Core" OR named IN_LIST targets OR named IN_LIST system_libraries)
            continue()
        endif()
        message(SEND_ERROR "${target} links ${item}: only Qt6::Core is allowed")
        set(failed TRUE)
    endforeach()
endforeach()
if(failed)
    message(FATAL_ERROR "a Qt-Core-only target links more than Qt Core")
endif()
list(JOIN targets ", " names)
message(STATUS "Qt Core only: ${names}")
