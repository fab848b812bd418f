# Compiling the sources of a target a few at a time as one unit (a unity
# build) saves parsing the same headers again for every file. Files of one
# folder go together, in their sorted order, up to a batch size; a file starts
# a new batch when it declares at file scope a name that a file already in
# the batch declares, so that no name of one file can meet a name of another
# (a redefinition, or worse, an overload that silently takes another file's
# call). The names are read, with the namespaces that enclose them, from the
# lines that start in column 0 (the project's sources do not indent namespace
# bodies): functions, variables, types and aliases; a using-declaration or
# namespace alias clashes only with another meaning of its name. A file with a
# using-directive or a macro definition, which would reach into the files
# after it, is compiled alone, as is every file of the list given.

# Whether names declared in the scope of the namespace stack are file-local
# (in an unnamed namespace, or outside every namespace) or belong to a named
# namespace that other files may share.
function(trov_scope_is_local stack out)
  list(LENGTH stack depth)
  if(depth EQUAL 0 OR "-" IN_LIST stack)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Appends "L:name" for a file-local name, "E:path::name" for another.
macro(trov_scope_name list local path name)
  if(${local})
    list(APPEND ${list} "L:${name}")
  else()
    list(APPEND ${list} "E:${path}::${name}")
  endif()
endmacro()

# The file-scope names of one source file (definitions, and "name=target"
# for using-declarations and namespace aliases), and whether it must be alone.
function(trov_file_scope_names src out_defs out_uses out_alone)
  file(STRINGS ${src} lines REGEX "^([A-Za-z#]|}[ ]*//[ ]*namespace)")
  set(defs)
  set(uses)
  set(alone FALSE)
  # The enclosing namespaces, "-" for an unnamed one; names are kept with the
  # path of the named ones, so that vars() of one namespace does not meet
  # vars() of another.
  set(stack)
  set(path "")
  set(local TRUE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^}[ ]*//[ ]*namespace")
      list(LENGTH stack depth)
      if(depth GREATER 0)
        list(POP_BACK stack)
      endif()
      set(named ${stack})
      list(FILTER named EXCLUDE REGEX "^-$")
      list(JOIN named "::" path)
      trov_scope_is_local("${stack}" local)
    elseif(line MATCHES "^namespace[ ]*([A-Za-z0-9_:]*)[ ]*{")
      if(CMAKE_MATCH_1 STREQUAL "")
        list(APPEND stack "-")
      else()
        list(APPEND stack ${CMAKE_MATCH_1})
      endif()
      set(named ${stack})
      list(FILTER named EXCLUDE REGEX "^-$")
      list(JOIN named "::" path)
      trov_scope_is_local("${stack}" local)
    elseif(line MATCHES "^#define " OR line MATCHES "^using namespace ")
      set(alone TRUE)
    elseif(line MATCHES "^(#|extern \"|template)")
      continue()
    elseif(line MATCHES "^namespace +([A-Za-z_][A-Za-z0-9_]*) *= *([A-Za-z0-9_:]+)")
      list(APPEND uses "${CMAKE_MATCH_1}=${CMAKE_MATCH_2}")
    elseif(line MATCHES "^(struct|class|union|enum class|enum struct|enum) +([A-Za-z_][A-Za-z0-9_]*)")
      trov_scope_name(defs ${local} "${path}" ${CMAKE_MATCH_2})
    elseif(line MATCHES "^using +([A-Za-z_][A-Za-z0-9_]*) *=")
      trov_scope_name(defs ${local} "${path}" ${CMAKE_MATCH_1})
    elseif(line MATCHES "^using +([A-Za-z0-9_:]*::([A-Za-z_][A-Za-z0-9_]*)) *;")
      list(APPEND uses "${CMAKE_MATCH_2}=${CMAKE_MATCH_1}")
    elseif(line MATCHES "([A-Za-z_][A-Za-z0-9_]*) *[(=[{;]")
      set(name ${CMAKE_MATCH_1})
      # Macro calls (test declarations and the like) and keywords name nothing.
      if(NOT name MATCHES "^[A-Z0-9_]+$" AND NOT name MATCHES "^(operator|static_assert|decltype|sizeof|alignof|noexcept|return)$")
        trov_scope_name(defs ${local} "${path}" ${name})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES defs)
  list(REMOVE_DUPLICATES uses)
  set(${out_defs} "${defs}" PARENT_SCOPE)
  set(${out_uses} "${uses}" PARENT_SCOPE)
  set(${out_alone} ${alone} PARENT_SCOPE)
endfunction()

# Whether a file's names (defs, uses) can join batch id: a file-local name
# meets any name of the batch with its spelling (in a namespace it hides the
# outer one from the calls there); a name of a named namespace meets the same
# name of that namespace and any file-local one; an alias meets another
# meaning of its name. The test is between two files at a time, whichever
# comes first, so a file may join any batch it passes.
function(trov_batch_fits id defs uses out)
  set(${out} FALSE PARENT_SCOPE)
  foreach(def IN LISTS defs)
    string(REGEX REPLACE "^.:(.*::)?" "" bare "${def}")
    if(def MATCHES "^L:")
      if(bare IN_LIST _trov_b${id}_bare)
        return()
      endif()
    elseif(def IN_LIST _trov_b${id}_defs OR bare IN_LIST _trov_b${id}_local)
      return()
    endif()
  endforeach()
  foreach(use IN LISTS uses)
    string(REGEX REPLACE "=.*" "" bare "${use}")
    if(bare IN_LIST _trov_b${id}_bare AND NOT use IN_LIST _trov_b${id}_uses)
      return()
    endif()
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

# Sets the unity batches of a target's sources. prefix names the batches;
# alone_list holds the files always compiled on their own. By default a file
# joins the batch of the files just before it or starts a new one; with
# FIRST_FIT after alone_list it joins the first batch of its folder that has
# room and none of its names, which makes fewer and larger batches (used for
# the test code, whose objects compute none of the program's results).
function(trov_unity_batches target batch_size prefix alone_list)
  set(first_fit FALSE)
  if("FIRST_FIT" IN_LIST ARGN)
    set(first_fit TRUE)
  endif()
  get_target_property(srcs ${target} SOURCES)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  set(batch 0)
  set(batch_folder "")
  # The batches of the current folder a file may still join.
  set(open)
  foreach(src IN LISTS srcs)
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    trov_file_scope_names(${src} defs uses alone)
    if(alone OR src IN_LIST alone_list)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      continue()
    endif()
    get_filename_component(folder ${src} DIRECTORY)
    if(NOT folder STREQUAL batch_folder)
      set(open)
      set(batch_folder ${folder})
    endif()
    set(chosen "")
    foreach(id IN LISTS open)
      if(_trov_b${id}_count LESS batch_size)
        trov_batch_fits(${id} "${defs}" "${uses}" fits)
        if(fits)
          set(chosen ${id})
          break()
        endif()
      endif()
    endforeach()
    if(chosen STREQUAL "")
      math(EXPR batch "${batch} + 1")
      set(chosen ${batch})
      set(_trov_b${chosen}_count 0)
      set(_trov_b${chosen}_defs)
      set(_trov_b${chosen}_uses)
      set(_trov_b${chosen}_bare)
      set(_trov_b${chosen}_local)
      if(first_fit)
        list(APPEND open ${chosen})
      else()
        set(open ${chosen})
      endif()
    endif()
    set_source_files_properties(${src} PROPERTIES UNITY_GROUP ${prefix}_${chosen})
    math(EXPR _trov_b${chosen}_count "${_trov_b${chosen}_count} + 1")
    list(APPEND _trov_b${chosen}_defs ${defs})
    list(APPEND _trov_b${chosen}_uses ${uses})
    foreach(def IN LISTS defs)
      string(REGEX REPLACE "^.:(.*::)?" "" bare "${def}")
      list(APPEND _trov_b${chosen}_bare ${bare})
      if(def MATCHES "^L:")
        list(APPEND _trov_b${chosen}_local ${bare})
      endif()
    endforeach()
    foreach(use IN LISTS uses)
      string(REGEX REPLACE "=.*" "" bare "${use}")
      list(APPEND _trov_b${chosen}_bare ${bare})
      list(APPEND _trov_b${chosen}_local ${bare})
    endforeach()
  endforeach()
endfunction()
