# Fails when a C++ file of the tree differs from what .clang-format makes of it.
file(GLOB_RECURSE files
    ${ROOT}/shared/*.cpp ${ROOT}/shared/*.h ${ROOT}/editor/*.cpp ${ROOT}/editor/*.h
    ${ROOT}/player/*.cpp ${ROOT}/player/*.h ${ROOT}/tests/*.cpp ${ROOT}/tests/*.h
    ${ROOT}/bench/*.cpp ${ROOT}/bench/*.h ${ROOT}/fuzz/*.cpp ${ROOT}/fuzz/*.h)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "clang-format would change the files above")
endif()
