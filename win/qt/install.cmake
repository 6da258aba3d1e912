# Where a Linux desktop finds the calculator: its menu entry and its icon.
# The program and its controls module are installed beside this by the
# program's own rules.
include(GNUInstallDirs)

install(FILES ${CMAKE_CURRENT_LIST_DIR}/../tallyvo.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/../tallyvo.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
