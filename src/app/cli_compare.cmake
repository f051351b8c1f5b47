target_sources(vantrel2-cli PRIVATE ${CMAKE_CURRENT_LIST_DIR}/cli_compare.cpp)
target_link_libraries(vantrel2-cli PRIVATE v2_filecmp)
