# The Windows packages: the portable one, a folder that runs where it is unpacked
# (erudan-<version>-win64.zip, cpack -G ZIP in the build folder), and the installer
# erudan-<version>-win64-setup.exe (cpack -G NSIS), which installs the same files into
# Program Files with Start-menu shortcuts, an uninstaller and its "Programs and Features" entry.
#   the programs (each declared by erudan_program, listed in programs.txt in the build folder),
#   qt.conf, the Qt and MinGW runtime DLLs
#   plugins/platforms/qwindows.dll, plugins/imageformats/*.dll, plugins/styles/*.dll
#   translations/qtbase_ru.qm   Qt's own texts in Russian (file dialog, message-box buttons)
#   examples/                   the sample tests and their pictures
#   LICENSE.txt, licenses/      the program's licence and those of what the package carries

get_filename_component(ERUDAN_QT_PREFIX "${Qt6_DIR}/../../.." ABSOLUTE)
foreach(module Core Gui Network PrintSupport Widgets)
    install(FILES $<TARGET_FILE:Qt6::${module}> DESTINATION .)
endforeach()

# The C++ runtime of the MinGW compiler that built Qt and the program.
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}")
        find_file(path ${dll} PATHS /usr/${ERUDAN_MINGW_TRIPLE}/lib NO_DEFAULT_PATH)
    endif()
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "the MinGW runtime ${dll} is not to be found")
    endif()
    install(FILES ${path} DESTINATION .)
    unset(path CACHE)
endforeach()

# Qt finds its plugins and translations beside the program through qt.conf; made aside, since
# programs in the build tree use the Qt they were built with.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/package/qt.conf
     "[Paths]\nPrefix = .\nPlugins = plugins\nTranslations = translations\n")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/package/qt.conf DESTINATION .)
install(FILES ${ERUDAN_QT_PREFIX}/plugins/platforms/qwindows.dll DESTINATION plugins/platforms)
install(DIRECTORY ${ERUDAN_QT_PREFIX}/plugins/imageformats ${ERUDAN_QT_PREFIX}/plugins/styles
        DESTINATION plugins FILES_MATCHING PATTERN "*.dll")
if(EXISTS ${ERUDAN_QT_PREFIX}/plugins/printsupport)
    install(DIRECTORY ${ERUDAN_QT_PREFIX}/plugins/printsupport DESTINATION plugins
            FILES_MATCHING PATTERN "*.dll")
endif()

# Qt for Windows built here carries no translations: Debian's, of the same Qt version.
find_file(ERUDAN_QTBASE_RU qtbase_ru.qm PATHS /usr/share/qt6/translations NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH)
if(NOT ERUDAN_QTBASE_RU)
    message(FATAL_ERROR "qtbase_ru.qm not found: install qt6-translations-l10n")
endif()
install(FILES ${ERUDAN_QTBASE_RU} DESTINATION translations)

install(DIRECTORY examples/ DESTINATION examples ${ERUDAN_EXAMPLE_FILES})

# The DLLs come with their symbol tables, which take more than half of their size.
if(CMAKE_STRIP)
    install(CODE "
        file(GLOB_RECURSE dlls \"\${CMAKE_INSTALL_PREFIX}/*.dll\")
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \${dlls})")
endif()

# The licences: the program's own (GPL-3.0-or-later), and those of Qt and of the compiler's
# runtime it carries; the runtime's GPL 3 is the program's own text.
install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
install(DIRECTORY packaging/licenses/ DESTINATION licenses)
install(FILES LICENSE DESTINATION licenses RENAME GPL-3.0.txt)

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME erudan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Erudan developers")
set(CPACK_PACKAGE_FILE_NAME erudan-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(${CMAKE_CURRENT_LIST_DIR}/InstallWindowsSetup.cmake)
include(CPack)
