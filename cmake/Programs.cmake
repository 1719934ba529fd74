# Our programs, each declared once beside its target:
#
#   erudan_program(<target> DESCRIPTION <text> [MENU_ENTRY <desktop file in packaging/>])
#
# installs the program, and on Linux its menu entry. On Windows the program gets its resources
# (icon, version information in Russian with the description Explorer shows, manifest), and a
# program with a menu entry gets a Start-menu shortcut under the entry's Name. A program without
# a menu entry is a command-line tool.
#
# The list of the programs declared is written to programs.txt in the build folder (see
# erudan_write_program_list below), which the package checks and the Windows build read, so
# that no script keeps a list of its own.

if(WIN32)
    enable_language(RC)
    set(ERUDAN_PROGRAM_DIR .)
else()
    include(GNUInstallDirs)
    set(ERUDAN_PROGRAM_DIR ${CMAKE_INSTALL_BINDIR})
endif()
set(ERUDAN_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set_property(GLOBAL PROPERTY ERUDAN_PROGRAMS)

function(erudan_program target)
    cmake_parse_arguments(ARG "" "DESCRIPTION;MENU_ENTRY" "" ${ARGN})
    if(NOT ARG_DESCRIPTION OR ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "erudan_program(${target} DESCRIPTION <text> [MENU_ENTRY <file>])")
    endif()
    install(TARGETS ${target} RUNTIME DESTINATION ${ERUDAN_PROGRAM_DIR})

    set(kind console)
    set(shortcut -)
    set(entry -)
    if(ARG_MENU_ENTRY)
        set(kind windowed)
        set(entry ${ARG_MENU_ENTRY})
        set(desktop ${ERUDAN_PACKAGING_DIR}/${entry})
        file(STRINGS ${desktop} names REGEX "^Name=" ENCODING UTF-8)
        list(POP_FRONT names name)
        string(REGEX REPLACE "^Name=" "" shortcut "${name}")
        if(shortcut STREQUAL "")
            message(FATAL_ERROR "${entry} names no program (no Name= line)")
        endif()
        # Read at configure time: a change of the entry's name configures again.
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${desktop})
        if(NOT WIN32)
            install(FILES ${desktop} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
        endif()
    endif()

    if(WIN32)
        set(ERUDAN_RC_TARGET ${target})
        set(ERUDAN_RC_DESCRIPTION "${ARG_DESCRIPTION}")
        set(ERUDAN_RC_ICON ${ERUDAN_PACKAGING_DIR}/icons/erudan.ico)
        set(ERUDAN_RC_MANIFEST ${ERUDAN_PACKAGING_DIR}/windows/program.manifest)
        string(REPLACE "." "," ERUDAN_RC_VERSION "${PROJECT_VERSION}.0")
        set(rc ${CMAKE_BINARY_DIR}/windows-resources/${target}.rc)
        configure_file(${ERUDAN_PACKAGING_DIR}/windows/program.rc.in ${rc} @ONLY)
        target_sources(${target} PRIVATE ${rc})
        set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${ERUDAN_RC_ICON}
                                                                 ${ERUDAN_RC_MANIFEST})
    endif()
    set_property(GLOBAL APPEND PROPERTY ERUDAN_PROGRAMS
                 "${target}\t${kind}\t${entry}\t${shortcut}\t${ARG_DESCRIPTION}")
endfunction()

# erudan_program_targets(<variable>): the targets of the programs declared so far.
function(erudan_program_targets out)
    get_property(programs GLOBAL PROPERTY ERUDAN_PROGRAMS)
    set(targets)
    foreach(line IN LISTS programs)
        string(REGEX REPLACE "\t.*" "" target "${line}")
        list(APPEND targets ${target})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Called once every program is declared. Each line of programs.txt: the program, "windowed" or
# "console", its menu entry, its shortcut's name ("-" for none) and its description, split by
# tabs; lines that start with "#" are comments.
function(erudan_write_program_list)
    get_property(programs GLOBAL PROPERTY ERUDAN_PROGRAMS)
    set(text "# program\tkind\tmenu entry\tshortcut\tdescription (written by CMake)\n")
    foreach(line IN LISTS programs)
        string(APPEND text "${line}\n")
    endforeach()
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/programs.txt CONTENT "${text}" @ONLY)
endfunction()
