# Fails when a program or library the disc carries names a library search path that is empty
# or relative: the loader reads those from the folder the program was started in, so a library
# lying there would be loaded. Usage: cmake -DREADELF=... -DFILES="a;b;..." -P check-rpath.cmake
foreach(file ${FILES})
    execute_process(COMMAND ${READELF} -d ${file} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "cannot read ${file}")
    endif()
    string(REGEX MATCHALL "\\((RPATH|RUNPATH)\\)[^\n]*\\[[^]\n]*\\]" entries "${out}")
    foreach(entry ${entries})
        string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" path "${entry}")
        string(REPLACE ":" ";" parts "${path}:")
        list(REMOVE_AT parts -1) # the one the trailing ":" added here
        foreach(part IN LISTS parts)
            if(part STREQUAL "" OR NOT (part MATCHES "^/" OR part MATCHES "^\\$ORIGIN"))
                message(FATAL_ERROR "${file}: search path \"${path}\" has the entry \"${part}\"")
            endif()
        endforeach()
    endforeach()
endforeach()
message(STATUS "library search paths: only absolute and $ORIGIN entries")
