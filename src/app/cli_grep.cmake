target_sources(vantrel2-cli PRIVATE ${CMAKE_CURRENT_LIST_DIR}/cli_grep.cpp)
target_link_libraries(vantrel2-cli PRIVATE v2_grep v2_filesearch)
