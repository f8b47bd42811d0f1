# Arrays (with the growable vector underneath), variants and collections:
# the run-time's value types, in Wine's default locale (en-US).
add_executable(array_tests
  array_access_test.cpp
  array_references_test.cpp
  array_shape_test.cpp
  array_sort_test.cpp
  fast_boolean_array_test.cpp
  growable_vector_test.cpp)
target_link_libraries(array_tests PRIVATE quilrt gtest_main)
add_test(NAME array_tests COMMAND array_tests)

add_executable(variant_collection_tests
  collection_test.cpp
  variant_test.cpp)
target_link_libraries(variant_collection_tests PRIVATE quilrt gtest_main)
add_test(NAME variant_collection_tests COMMAND variant_collection_tests)
