# The compile flags of every target that compiles code of src/ or tests/, for
# scripts/compile_alone.py, which compiles each file of a unity batch on its
# own, as the build would compile it outside the batch. Written in
# <build>/compile_alone/: the compiler's path ("compiler"), the target whose
# settings compile the headers of each part ("header_targets") and three files
# per target: <target>.batches, its sources that are compiled in batches, a
# line each, "<batch> <file>", in the order the batch includes them;
# <target>.flags, one argument a line (the standard, the options, the
# definitions and the include folders, with what the linked targets pass
# on); <target>.pch, the headers the build precompiles for it, one a line.
function(trov_compile_alone_lists)
  set(out_dir ${CMAKE_BINARY_DIR}/compile_alone)
  file(WRITE ${out_dir}/compiler "${CMAKE_CXX_COMPILER}\n")
  # The targets whose settings compile a header of src/ and of tests/ on its
  # own: the library's, and the test code's (with the test framework).
  get_property(test_target GLOBAL PROPERTY TROV_TEST_PCH_OWNER)
  if(NOT test_target)
    set(test_target trov_test_helpers)
  endif()
  file(WRITE ${out_dir}/header_targets "src trovlib\ntests ${test_target}\n")
  set(targets)
  foreach(dir ${ARGN})
    get_property(dir_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND targets ${dir_targets})
  endforeach()
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(OBJECT_LIBRARY|STATIC_LIBRARY|SHARED_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(srcs ${t} SOURCES)
    get_target_property(src_dir ${t} SOURCE_DIR)
    set(batches "")
    foreach(src IN LISTS srcs)
      if(NOT src MATCHES "\\.cpp$")
        continue()
      endif()
      get_filename_component(path ${src} ABSOLUTE BASE_DIR ${src_dir})
      get_source_file_property(batch ${path} TARGET_DIRECTORY ${t} UNITY_GROUP)
      if(batch)
        string(APPEND batches "${batch} ${path}\n")
      endif()
    endforeach()
    file(WRITE ${out_dir}/${t}.batches "${batches}")
    set(inc "$<TARGET_PROPERTY:${t},INCLUDE_DIRECTORIES>")
    set(def "$<TARGET_PROPERTY:${t},COMPILE_DEFINITIONS>")
    set(opt "$<TARGET_PROPERTY:${t},COMPILE_OPTIONS>")
    file(GENERATE OUTPUT ${out_dir}/${t}.flags CONTENT
         "${CMAKE_CXX20_STANDARD_COMPILE_OPTION}
$<$<BOOL:${opt}>:$<JOIN:${opt},\n>\n>$<$<BOOL:${def}>:-D$<JOIN:${def},\n-D>\n>$<$<BOOL:${inc}>:-I$<JOIN:${inc},\n-I>\n>")
    # (Those of the target it takes them from, where it takes them from another.)
    get_target_property(pch_owner ${t} PRECOMPILE_HEADERS_REUSE_FROM)
    if(NOT pch_owner)
      set(pch_owner ${t})
    endif()
    set(pch "$<TARGET_PROPERTY:${pch_owner},PRECOMPILE_HEADERS>")
    file(GENERATE OUTPUT ${out_dir}/${t}.pch CONTENT "$<$<BOOL:${pch}>:$<JOIN:${pch},\n>\n>")
  endforeach()
endfunction()
