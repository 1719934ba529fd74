# Resources compiled into the program: the icon at ":/icons/erudan.png" (256 px) and the window
# icon's sizes at ":/icons/erudan-<side>.png".
# An object library, because erudan_lib is static: a resource object inside the archive would be
# dropped by the linker, since nothing refers to it by name. Its objects are passed on to every
# target that links erudan_lib, so no Q_INIT_RESOURCE call is needed.
add_library(erudan_resources OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/packaging/erudan.qrc)
set_target_properties(erudan_resources PROPERTIES AUTORCC ON)
target_link_libraries(erudan_resources PRIVATE Qt6::Core)
target_link_libraries(erudan_lib INTERFACE $<TARGET_OBJECTS:erudan_resources>)
