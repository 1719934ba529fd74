cmake_minimum_required(VERSION 3.22)
# Run as a test: cmake -DSOURCE_DIR=<tree> -DQT_CORE_HEADERS=<dir> -DQT_WIDGETS_HEADERS=<dir>
#                      -DCORE_SOURCES=<file> -P IncludeGraph.cmake
# The rooms below the windows include nothing above them:
#   core/      the program's headers of core/ only; of Qt, the headers of Qt Core; the standard
#              library's headers (<cmath>, <functional>, ...);
#   platform/  the program's headers of core/ and platform/ only; no header of Qt Widgets;
#   journal/   its files of erudan_core (CORE_SOURCES lists that library's sources, one a line):
#              of the program's headers only those of erudan_core; of Qt, Qt Core's headers.
# Every #include line counts, also those inside #if branches, so the rule holds on every system.
set(failed FALSE)

# Prints a broken rule; the check fails after all files have been read.
function(refuse file line why)
    file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
    message(SEND_ERROR "${name}: ${line}: ${why}")
    set(failed TRUE PARENT_SCOPE)
endfunction()

# The headers a file includes: "q<name>" for <name>, "p<name>" for "name".
function(includes_of file out)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
    set(result)
    foreach(line IN LISTS lines)
        if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>")
            list(APPEND result "q${CMAKE_MATCH_1}")
        elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
            list(APPEND result "p${CMAKE_MATCH_1}")
        else()
            list(APPEND result "?${line}")
        endif()
    endforeach()
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Whether <header> is one of the module's headers, named bare (<QString>) or with the module's
# folder (<QtCore/QString>).
function(qt_header header dir out)
    get_filename_component(module "${dir}" NAME)
    string(REGEX REPLACE "^${module}/" "" bare "${header}")
    if(EXISTS "${dir}/${bare}" AND NOT IS_DIRECTORY "${dir}/${bare}")
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

if(NOT EXISTS "${CORE_SOURCES}")
    message(FATAL_ERROR "CORE_SOURCES is no file: '${CORE_SOURCES}'")
endif()
file(STRINGS "${CORE_SOURCES}" core_sources)
# The headers of erudan_core as they are included ("journal/JournalRecord.h"), and the journal's
# files in it.
set(core_headers)
set(journal_core_files)
foreach(file IN LISTS core_sources)
    file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
    if(name MATCHES "\\.h$")
        list(APPEND core_headers "${name}")
    endif()
    if(name MATCHES "^journal/")
        list(APPEND journal_core_files "${file}")
    endif()
endforeach()

foreach(dir QT_CORE_HEADERS QT_WIDGETS_HEADERS)
    if(NOT IS_DIRECTORY "${${dir}}")
        message(FATAL_ERROR "${dir} is no folder: '${${dir}}'")
    endif()
endforeach()

file(GLOB core_files "${SOURCE_DIR}/core/*.h" "${SOURCE_DIR}/core/*.cpp")
file(GLOB platform_files "${SOURCE_DIR}/platform/*.h" "${SOURCE_DIR}/platform/*.cpp")
if(NOT core_files OR NOT platform_files OR NOT journal_core_files)
    message(FATAL_ERROR "no sources under ${SOURCE_DIR}/core, ${SOURCE_DIR}/platform or of "
                        "erudan_core under ${SOURCE_DIR}/journal")
endif()

# Checks each file's includes: the program's own must match project_pattern (or, for the pattern
# IN_CORE, be a header of erudan_core); of Qt, with
# qt_rule CORE_ONLY, only Qt Core's headers (else the standard library's); with NO_WIDGETS, none
# of Qt Widgets'.
function(check_room files project_pattern project_why qt_rule)
    foreach(file IN LISTS files)
        includes_of("${file}" items)
        foreach(item IN LISTS items)
            string(SUBSTRING "${item}" 1 -1 header)
            if(item MATCHES "^p")
                if(project_pattern STREQUAL "IN_CORE")
                    if(NOT header IN_LIST core_headers)
                        refuse("${file}" "\"${header}\"" "${project_why}")
                    endif()
                elseif(NOT header MATCHES "${project_pattern}")
                    refuse("${file}" "\"${header}\"" "${project_why}")
                endif()
            elseif(item MATCHES "^q" AND qt_rule STREQUAL "CORE_ONLY")
                qt_header("${header}" "${QT_CORE_HEADERS}" in_core)
                if(NOT in_core AND NOT header MATCHES "^[a-z_]+$")
                    refuse("${file}" "<${header}>"
                           "a Qt-Core file includes of Qt only Qt Core, else the standard library")
                endif()
            elseif(item MATCHES "^q")
                qt_header("${header}" "${QT_WIDGETS_HEADERS}" in_widgets)
                if(in_widgets)
                    refuse("${file}" "<${header}>" "platform/ includes no header of Qt Widgets")
                endif()
            else()
                refuse("${file}" "${header}" "an include this check cannot read")
            endif()
        endforeach()
    endforeach()
    set(failed ${failed} PARENT_SCOPE)
endfunction()

check_room("${core_files}" "^core/" "core/ includes only headers of core/" CORE_ONLY)
check_room("${platform_files}" "^(core|platform)/"
           "platform/ includes only headers of core/ and platform/" NO_WIDGETS)
check_room("${journal_core_files}" IN_CORE
           "the journal's Qt-Core files include only headers of erudan_core" CORE_ONLY)

if(failed)
    message(FATAL_ERROR "core/, platform/ or the journal's Qt-Core files include a header above them")
endif()
list(LENGTH core_files n_core)
list(LENGTH platform_files n_platform)
list(LENGTH journal_core_files n_journal)
message(STATUS "include graph: ${n_core} files of core/, ${n_platform} of platform/ and "
               "${n_journal} of journal/'s Qt-Core files keep to their rooms")
