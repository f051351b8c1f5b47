# The tests write their JPEG fixtures with libjpeg's compressor.
find_package(JPEG REQUIRED)
v2_test(image_tests ${CMAKE_CURRENT_LIST_DIR}/image_test.cpp)
target_link_libraries(image_tests PRIVATE v2_platform JPEG::JPEG)
