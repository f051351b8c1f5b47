v2_test(compo_tests ${CMAKE_CURRENT_LIST_DIR}/compo_test.cpp)
target_link_libraries(compo_tests PRIVATE v2_frame_engine)
