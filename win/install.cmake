# Where a Linux desktop finds the calculator: its menu entry, its icon at
# every size of the theme, its software-centre entry and its manual page.
# The program and its controls module are installed beside this by the
# program's own rules.
include(GNUInstallDirs)

install(FILES ${CMAKE_CURRENT_LIST_DIR}/tallyvo.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/icons/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${CMAKE_SOURCE_DIR}/data/org.tallyvo.tallyvo.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/docs/tallyvo.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
