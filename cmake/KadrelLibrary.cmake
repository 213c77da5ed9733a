# kadrel_library(<name> [QT <modules...>] [DEPENDS <libraries...>] [LIBS <other libraries...>])
# Builds one static library of a subsystem folder from every source file in it.
# A folder without sources yet becomes an interface library, so the dependency
# chain between the subsystems already stands.
function(kadrel_library name)
  cmake_parse_arguments(ARG "" "" "QT;DEPENDS;LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.ui
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  # main.cpp is the program's entry point, built into the executable, not the library.
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(qtlibs)
  foreach(module ${ARG_QT})
    find_package(Qt5 5.15 REQUIRED COMPONENTS ${module})
    list(APPEND qtlibs Qt5::${module})
  endforeach()
  set(has_cpp FALSE)
  foreach(src ${sources})
    if(src MATCHES "\\.(cpp|qrc)$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(has_cpp)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} ${qtlibs} ${ARG_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS} ${qtlibs} ${ARG_LIBS})
  endif()
endfunction()
