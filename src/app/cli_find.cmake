target_sources(vantrel2-cli PRIVATE ${CMAKE_CURRENT_LIST_DIR}/cli_find.cpp)
target_link_libraries(vantrel2-cli PRIVATE v2_filesearch)
