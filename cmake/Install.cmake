# Installing Эрудан like any desktop program: the sample tests, the desktop integration (icons,
# AppStream data, MIME type of test files) and a Debian package made by CPack (cpack -G DEB in
# the build folder). Windows has a package of its own. The programs and their menu entries are
# installed where each is declared (erudan_program, cmake/Programs.cmake); the list of them is
# written here, once all are known.
erudan_write_program_list()

# The sample tests and their pictures; sources that may sit beside them (generators,
# CMakeLists.txt) stay out. Test files come from Windows, hence the patterns in either letter case.
set(ERUDAN_EXAMPLE_FILES FILES_MATCHING
    PATTERN "*.[tT][sS][tT]" PATTERN "*.[pP][nN][gG]" PATTERN "*.[bB][mM][pP]"
    PATTERN "*.[jJ][pP][gG]" PATTERN "*.[gG][iI][fF]" PATTERN "README*")

if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/InstallWindows.cmake)
    return()
endif()

# One reverse-DNS id names the desktop entry, the AppStream component and its launchable.
set(ERUDAN_APP_ID org.erudan.Erudan)
# The day PROJECT_VERSION was released, for the AppStream release entry: change both together.
set(ERUDAN_RELEASE_DATE 2026-12-22)

# The sample tests and their pictures. The program only reads them, so they are installed
# read-only.
install(DIRECTORY examples/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/erudan/examples
        FILE_PERMISSIONS OWNER_READ GROUP_READ WORLD_READ
        DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                              WORLD_READ WORLD_EXECUTE
        ${ERUDAN_EXAMPLE_FILES})

# The PNG sizes are rendered from the SVG by packaging/icons/render-png.sh and committed.
install(DIRECTORY ${ERUDAN_PACKAGING_DIR}/icons/hicolor
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
        FILES_MATCHING PATTERN "erudan.png")
install(FILES ${ERUDAN_PACKAGING_DIR}/icons/erudan.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

configure_file(${ERUDAN_PACKAGING_DIR}/${ERUDAN_APP_ID}.metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/${ERUDAN_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${ERUDAN_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

install(FILES ${ERUDAN_PACKAGING_DIR}/mime/erudan.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)

# The lab's exam session: a login session entry that runs the program alone, without a window
# manager, through a small script that first switches off the X server's own switch keys. The
# script stands beside the program, where the login screen finds it on the path.
install(PROGRAMS ${ERUDAN_PACKAGING_DIR}/xsessions/erudan-exam-session
        DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${ERUDAN_PACKAGING_DIR}/xsessions/erudan-exam.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/xsessions)

# The program's licence, GPL-3.0-or-later, where Debian keeps each package's and in Debian's
# machine-readable form, which points to the licence's text in /usr/share/common-licenses. The
# package carries nothing of other projects: Qt and the C++ runtime come from Debian's
# packages, with their own.
install(FILES ${ERUDAN_PACKAGING_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Debian package. The icon cache, the desktop database and the MIME database are refreshed by
# the triggers of the packages that own them, so the package needs no scripts of its own.
set(CPACK_PACKAGE_NAME erudan)
set(CPACK_PACKAGE_VENDOR "Erudan developers")
set(CPACK_PACKAGE_CONTACT "Erudan developers <erudan@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "classroom multiple-choice tests graded from 2 to 5")
set(CPACK_PACKAGE_DESCRIPTION [=[
Erudan administers multiple-choice tests in a classroom. A student opens a test
file (*.tst) and answers its questions one at a time: questions and answers come
in a random order, with optional pictures and a time limit for each question.
The grade, from 2 to 5, is shown in a window the teacher can lock with a
password. A catalogue keeps tests by subject and checks every entry against its
file. Sample tests are installed in /usr/share/erudan/examples.
.
erudan-check tells a teacher before the lesson everything that is wrong with a
test file or the catalogue, and where: it needs no display.
.
erudan-convert turns tests into the question formats of Moodle (Aiken, GIFT,
Moodle XML) and back, pictures included.
.
Every run is recorded in a journal; erudan-journal shows a class's results,
sums them per test and question, exports them and prints a class sheet.
.
Erudan is free software, under the GNU General Public License, version 3 or
(at your option) any later version.]=])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# The Qt libraries come from dpkg-shlibdeps. The fonts are what "Arial" and "Times New Roman"
# resolve to; the translations give Qt's own dialogs and buttons in Russian. The extra image
# formats are for pictures beyond what Qt reads by itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# fontconfig's tools tell erudan-check which font families are installed.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins, fonts-dejavu-core, fontconfig")
set(CPACK_STRIP_FILES ON)
include(CPack)
