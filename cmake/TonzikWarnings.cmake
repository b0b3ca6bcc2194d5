# Warnings for the project's own code. JUCE is compiled without them, and its headers reach our
# code as system headers (see TonzikJuce.cmake), so what is reported is ours.
function(tonzik_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
