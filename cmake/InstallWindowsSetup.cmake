# The installer, made by CPack's NSIS generator with makensis (Debian's nsis): a 64-bit
# erudan-<version>-win64-setup.exe that installs into Program Files for every user of the PC,
# with a Start-menu shortcut for each windowed program, an uninstaller and its "Programs and
# Features" entry. "/S" installs and uninstalls without a question, for roll-outs to a lab.
#
# It also gives the PC one catalogue and one journal for all its users: the folders
# %ProgramData%\erudan\catalogue and %ProgramData%\erudan\journal, which every user may write,
# named by the machine-wide settings [Catalogue] Folder and [Journal] Folder (HKLM). A folder an
# administrator has set already is kept; the uninstaller removes only its own settings, and
# never the folders, which hold the school's data.

set(CPACK_VERBATIM_VARIABLES ON) # the NSIS lines below are passed on exactly as written
set(CPACK_NSIS_PACKAGE_NAME "Эрудан")
set(CPACK_NSIS_DISPLAY_NAME "Эрудан")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Erudan)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Erudan)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALLED_ICON_NAME erudan.exe)
set(CPACK_NSIS_MUI_ICON ${CMAKE_SOURCE_DIR}/packaging/icons/erudan.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_SOURCE_DIR}/packaging/icons/erudan.ico)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# The licence page: what the licence is, in Russian and in English, then its text. NSIS reads a
# text file without a byte order mark in the code page of the machine that builds it, and wants
# CR LF: so the page is UTF-8 with its mark and CR LF.
file(READ ${CMAKE_SOURCE_DIR}/packaging/windows/licence-page.txt ERUDAN_LICENCE_PAGE)
file(READ ${CMAKE_SOURCE_DIR}/LICENSE ERUDAN_LICENCE_TEXT)
string(ASCII 239 187 191 ERUDAN_UTF8_MARK)
string(REPLACE "\n" "\r\n" ERUDAN_LICENCE_PAGE
       "${ERUDAN_UTF8_MARK}${ERUDAN_LICENCE_PAGE}${ERUDAN_LICENCE_TEXT}")
file(WRITE ${CMAKE_BINARY_DIR}/package/licence-page.txt "${ERUDAN_LICENCE_PAGE}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_BINARY_DIR}/package/licence-page.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/packaging/windows/licence-page.txt ${CMAKE_SOURCE_DIR}/LICENSE)
# A Start-menu shortcut for each windowed program, under its menu entry's name.
set(CPACK_PACKAGE_EXECUTABLES)
get_property(ERUDAN_PROGRAM_LINES GLOBAL PROPERTY ERUDAN_PROGRAMS)
foreach(line IN LISTS ERUDAN_PROGRAM_LINES)
    string(REPLACE "\t" ";" fields "${line}")
    list(GET fields 0 target)
    list(GET fields 3 shortcut)
    if(NOT shortcut STREQUAL "-")
        list(APPEND CPACK_PACKAGE_EXECUTABLES ${target} "${shortcut}")
    endif()
endforeach()
# A 64-bit installer, so that it writes the registry and Program Files the 64-bit program reads.
# The GPL asks for no agreement to install or run the program: its page goes on with "Next",
# not "I Agree", and says why.
set(CPACK_NSIS_DEFINES [=[
Target amd64-unicode
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Лицензия даёт права и не требует согласия. / The licence grants rights and asks for no agreement."
]=])

set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS [=[
  ; The uninstaller's shortcut under a Russian name, as the programs' are; none when the
  ; Start-menu page was told to make no shortcuts (the folder then starts with ">").
  StrCpy $0 $STARTMENU_FOLDER 1
  StrCmp $0 ">" +3 0
    Delete "$SMPROGRAMS\$STARTMENU_FOLDER\Uninstall.lnk"
    CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\Удалить Эрудан.lnk" "$INSTDIR\Uninstall.exe"
  SetShellVarContext all
  CreateDirectory "$APPDATA\erudan\catalogue"
  CreateDirectory "$APPDATA\erudan\journal"
  ; Every user of the PC may add, change and replace files there, whoever made them.
  nsExec::ExecToLog '"$SYSDIR\icacls.exe" "$APPDATA\erudan" /grant *S-1-5-32-545:(OI)(CI)M /T'
  Pop $0
  ReadRegStr $0 HKLM "Software\erudan\erudan\Catalogue" "Folder"
  StrCmp $0 "" 0 +2
    WriteRegStr HKLM "Software\erudan\erudan\Catalogue" "Folder" "$APPDATA\erudan\catalogue"
  ReadRegStr $0 HKLM "Software\erudan\erudan\Journal" "Folder"
  StrCmp $0 "" 0 +2
    WriteRegStr HKLM "Software\erudan\erudan\Journal" "Folder" "$APPDATA\erudan\journal"
]=])
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS [=[
  SetShellVarContext all
  ReadRegStr $0 HKLM "Software\erudan\erudan\Catalogue" "Folder"
  StrCmp $0 "$APPDATA\erudan\catalogue" 0 +2
    DeleteRegValue HKLM "Software\erudan\erudan\Catalogue" "Folder"
  ReadRegStr $0 HKLM "Software\erudan\erudan\Journal" "Folder"
  StrCmp $0 "$APPDATA\erudan\journal" 0 +2
    DeleteRegValue HKLM "Software\erudan\erudan\Journal" "Folder"
  DeleteRegKey /ifempty HKLM "Software\erudan\erudan\Catalogue"
  DeleteRegKey /ifempty HKLM "Software\erudan\erudan\Journal"
  DeleteRegKey /ifempty HKLM "Software\erudan\erudan"
  DeleteRegKey /ifempty HKLM "Software\erudan"
]=])

set(CPACK_NSIS_DELETE_ICONS_EXTRA [=[
  Delete "$SMPROGRAMS\$MUI_TEMP\Удалить Эрудан.lnk"
]=])

# The installer's own file name; the .zip keeps CPACK_PACKAGE_FILE_NAME.
set(ERUDAN_SETUP_FILE_NAME erudan-${PROJECT_VERSION}-win64-setup)
configure_file(${CMAKE_CURRENT_LIST_DIR}/CPackWindowsOptions.cmake.in
               ${CMAKE_BINARY_DIR}/CPackWindowsOptions.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackWindowsOptions.cmake)
