# Puts the binaries into an LV2 bundle: the bridge, the Zel library, the editor's UI where the
# generated manifest names it, and the libraries of this build that they need. The bundle's
# copies of the Zel library and the UI find those beside themselves ($ORIGIN), so that the bundle
# works wherever it is installed, and both use the one copy of the window system there.
#
#   cmake -DBUNDLE=<folder> -DBRIDGE=<file> -DLIBRARY=<file> -DUI=<file> -DBUILD_DIR=<folder> -P bundle_files.cmake
foreach(variable BUNDLE BRIDGE LIBRARY UI BUILD_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "bundle_files.cmake needs -D${variable}=...")
  endif()
endforeach()

set(binaries ${LIBRARY})
get_filename_component(ui_name ${UI} NAME)
file(READ ${BUNDLE}/manifest.ttl manifest)
string(FIND "${manifest}" "<${ui_name}>" ui_named)
if(NOT ui_named EQUAL -1)
  list(APPEND binaries ${UI})
endif()
file(COPY ${BRIDGE} ${binaries} DESTINATION ${BUNDLE})
file(GET_RUNTIME_DEPENDENCIES LIBRARIES ${binaries} RESOLVED_DEPENDENCIES_VAR resolved
  UNRESOLVED_DEPENDENCIES_VAR unresolved)
set(neighbours FALSE)
foreach(dependency ${resolved})
  string(FIND "${dependency}" "${BUILD_DIR}/" at)
  if(at EQUAL 0)
    file(COPY ${dependency} DESTINATION ${BUNDLE})
    set(neighbours TRUE)
  endif()
endforeach()
if(neighbours)
  # Those that found them in the build tree find them beside themselves now.
  foreach(binary ${binaries})
    get_filename_component(binary_name ${binary} NAME)
    file(READ_ELF ${BUNDLE}/${binary_name} RUNPATH runpath RPATH rpath)
    if(runpath OR rpath)
      file(RPATH_SET FILE ${BUNDLE}/${binary_name} NEW_RPATH "$ORIGIN")
    endif()
  endforeach()
endif()
