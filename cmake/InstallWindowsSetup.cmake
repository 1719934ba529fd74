# The installer, made by CPack's NSIS generator with makensis (Debian's nsis): a 64-bit
# erudan-<version>-win64-setup.exe that installs into Program Files for every user of the PC,
# with a Start-menu shortcut for each windowed program, an uninstaller and its "Programs and
# Features" entry. "/S" installs and uninstalls without a question, for roll-outs to a lab.
#
# It also gives the PC one catalogue and one journal for all its users: the folders
# %ProgramData%\erudan\catalogue and %ProgramData%\erudan\journal, named by the machine-wide
# settings [Catalogue] Folder and [Journal] Folder (HKLM). A folder an administrator has set
# already is kept; the uninstaller removes only its own settings, and never the folders, which
# hold the school's data. The catalogue and the shared tests folder %ProgramData%\erudan\tests,
# named by [Tests] Folder, are changed by the administrators and a teachers' group
# ("/TEACHERS=group", by default the Administrators) and read by every user; in the journal
# folder every user makes files and writes their own, and the teachers' group changes any.
# "/PATH" (or the last page's choice) puts the program's folder on the machine's PATH.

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
# not "I Agree", and says why. setup.exe, and the uninstaller made from it, carry the version
# information of the programs: the same publisher, product and version.
string(CONFIGURE [=[
Target amd64-unicode
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Лицензия даёт права и не требует согласия. / The licence grants rights and asks for no agreement."
VIProductVersion "@PROJECT_VERSION@.0"
VIFileVersion "@PROJECT_VERSION@.0"
VIAddVersionKey /LANG=0 "CompanyName" "@ERUDAN_PUBLISHER@"
VIAddVersionKey /LANG=0 "FileDescription" "Эрудан: установка и удаление"
VIAddVersionKey /LANG=0 "FileVersion" "@PROJECT_VERSION@"
VIAddVersionKey /LANG=0 "LegalCopyright" "© 2026 разработчики Эрудана; лицензия GPL-3.0-or-later"
VIAddVersionKey /LANG=0 "ProductName" "Эрудан"
VIAddVersionKey /LANG=0 "ProductVersion" "@PROJECT_VERSION@"
; The version, at the foot of every page.
BrandingText "Эрудан @PROJECT_VERSION@"
!include FileFunc.nsh
!include WordFunc.nsh
!define ERUDAN_ENVIRONMENT 'HKLM "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"'
; Who may change the shared tests: "/TEACHERS=group" on the command line, by default the
; Administrators (by their SID, whatever the system's language names them).
Var ERUDAN_TEACHERS
Var ERUDAN_TEACHERS_SHOWN
; The last page says what the installer made, and offers the command-line tools on PATH
; ("/PATH" on the command line does it for a silent installation). Its text goes through an
; InstallOptions file, where a line break is written "\r\n" and a backslash "\\".
!define MUI_FINISHPAGE_TEXT_LARGE
!define MUI_FINISHPAGE_TEXT "Эрудан @PROJECT_VERSION@ установлен в $INSTDIR.\r\n\r\nТесты: $APPDATA\\erudan\\tests — меняют администраторы и группа «$ERUDAN_TEACHERS_SHOWN», остальные только читают.\r\nСписок тестов: $APPDATA\\erudan\\catalogue — меняют администраторы и группа «$ERUDAN_TEACHERS_SHOWN», остальные только читают.\r\nЖурнал: $APPDATA\\erudan\\journal — каждый пользователь пишет свои файлы, группа «$ERUDAN_TEACHERS_SHOWN» меняет любые."
!define MUI_FINISHPAGE_SHOWREADME ""
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Добавить папку программы в PATH"
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION ErudanAddToPath
!define MUI_UNCONFIRMPAGE_TEXT_TOP "Эрудан @PROJECT_VERSION@ будет удалён из этой папки. Данные школы остаются: тесты, список тестов и журнал в %ProgramData%\erudan (обычно C:\ProgramData\erudan) не удаляются; удалите их сами, когда они больше не нужны."
; A shared folder under $APPDATA\erudan with its own rights, nothing inherited from above. Set
; only when the folder is made here, never over a folder that holds a school's data already;
; when icacls fails the installer says so and ends with status 2.
!macro ErudanSharedFolder NAME GRANTS
  IfFileExists "$APPDATA\erudan\${NAME}\*.*" erudan_${NAME}_ready
    CreateDirectory "$APPDATA\erudan\${NAME}"
    nsExec::ExecToLog '"$SYSDIR\icacls.exe" "$APPDATA\erudan\${NAME}" /inheritance:r /grant:r ${GRANTS}'
    Pop $0
    StrCmp $0 "0" erudan_${NAME}_ready
      SetErrorLevel 2
      MessageBox MB_OK|MB_ICONEXCLAMATION "Права на папку $APPDATA\erudan\${NAME} не установлены (icacls: $0): проверьте, что группа «$ERUDAN_TEACHERS_SHOWN» есть на этом компьютере, и задайте права сами." /SD IDOK
  erudan_${NAME}_ready:
!macroend
Function ErudanAddToPath
  ReadRegStr $0 ${ERUDAN_ENVIRONMENT} "Path"
  ${WordAdd} "$0" ";" "+$INSTDIR" $0
  WriteRegExpandStr ${ERUDAN_ENVIRONMENT} "Path" "$0"
  SendMessage ${HWND_BROADCAST} ${WM_WININICHANGE} 0 "STR:Environment" /TIMEOUT=5000
FunctionEnd
Function un.ErudanRemoveFromPath
  ReadRegStr $0 ${ERUDAN_ENVIRONMENT} "Path"
  ${un.WordAdd} "$0" ";" "-$INSTDIR" $1
  StrCmp $1 $0 +3
    WriteRegExpandStr ${ERUDAN_ENVIRONMENT} "Path" "$1"
    SendMessage ${HWND_BROADCAST} ${WM_WININICHANGE} 0 "STR:Environment" /TIMEOUT=5000
FunctionEnd
]=] CPACK_NSIS_DEFINES @ONLY)
set(CPACK_NSIS_WELCOME_TITLE "Установка Эрудана ${PROJECT_VERSION}")

set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS [=[
  ; The uninstaller's shortcut under a Russian name, as the programs' are; none when the
  ; Start-menu page was told to make no shortcuts (the folder then starts with ">").
  StrCpy $0 $STARTMENU_FOLDER 1
  StrCmp $0 ">" +3 0
    Delete "$SMPROGRAMS\$STARTMENU_FOLDER\Uninstall.lnk"
    CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\Удалить Эрудан.lnk" "$INSTDIR\Uninstall.exe"
  SetShellVarContext all
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/TEACHERS=" $ERUDAN_TEACHERS
  StrCpy $ERUDAN_TEACHERS_SHOWN $ERUDAN_TEACHERS
  StrCmp $ERUDAN_TEACHERS "" 0 +3
    StrCpy $ERUDAN_TEACHERS "*S-1-5-32-544"
    StrCpy $ERUDAN_TEACHERS_SHOWN "Администраторы"
  ClearErrors
  ${GetOptions} $R0 "/PATH" $R1
  IfErrors +2
    Call ErudanAddToPath
  ; The catalogue and the shared tests: the system, the administrators and the teachers change
  ; them, every other user reads them.
  !insertmacro ErudanSharedFolder catalogue '*S-1-5-18:(OI)(CI)F *S-1-5-32-544:(OI)(CI)F "$ERUDAN_TEACHERS:(OI)(CI)M" *S-1-5-32-545:(OI)(CI)RX'
  !insertmacro ErudanSharedFolder tests '*S-1-5-18:(OI)(CI)F *S-1-5-32-544:(OI)(CI)F "$ERUDAN_TEACHERS:(OI)(CI)M" *S-1-5-32-545:(OI)(CI)RX'
  ; The journal: every user lists the folder and makes files in it (the folder only, so nobody
  ; reads another's file), the maker of a file may change it (CREATOR OWNER, inherited by the
  ; files only), the teachers change any.
  !insertmacro ErudanSharedFolder journal '*S-1-5-18:(OI)(CI)F *S-1-5-32-544:(OI)(CI)F "$ERUDAN_TEACHERS:(OI)(CI)M" *S-1-5-32-545:(RX,WD) *S-1-3-0:(OI)(IO)M'
  ReadRegStr $0 HKLM "Software\erudan\erudan\Tests" "Folder"
  StrCmp $0 "" 0 +2
    WriteRegStr HKLM "Software\erudan\erudan\Tests" "Folder" "$APPDATA\erudan\tests"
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
  ReadRegStr $0 HKLM "Software\erudan\erudan\Tests" "Folder"
  StrCmp $0 "$APPDATA\erudan\tests" 0 +2
    DeleteRegValue HKLM "Software\erudan\erudan\Tests" "Folder"
  Call un.ErudanRemoveFromPath
  DeleteRegKey /ifempty HKLM "Software\erudan\erudan\Catalogue"
  DeleteRegKey /ifempty HKLM "Software\erudan\erudan\Journal"
  DeleteRegKey /ifempty HKLM "Software\erudan\erudan\Tests"
  DeleteRegKey /ifempty HKLM "Software\erudan\erudan"
  DeleteRegKey /ifempty HKLM "Software\erudan"
]=])

# Run after the uninstaller removed its own key under the publisher's: the publisher's key goes
# too when nothing else is left in it.
string(CONFIGURE [=[
  Delete "$SMPROGRAMS\$MUI_TEMP\Удалить Эрудан.lnk"
  DeleteRegKey /ifempty HKLM "Software\@ERUDAN_PUBLISHER@"
]=] CPACK_NSIS_DELETE_ICONS_EXTRA @ONLY)

# The installer's own file name; the .zip keeps CPACK_PACKAGE_FILE_NAME.
set(ERUDAN_SETUP_FILE_NAME erudan-${PROJECT_VERSION}-win64-setup)
configure_file(${CMAKE_CURRENT_LIST_DIR}/CPackWindowsOptions.cmake.in
               ${CMAKE_BINARY_DIR}/CPackWindowsOptions.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackWindowsOptions.cmake)
