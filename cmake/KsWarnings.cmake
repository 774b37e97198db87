# Warnings shared by every target of ours.
add_library(ks_warnings INTERFACE)
target_compile_options(ks_warnings INTERFACE -Wall -Wextra)
if(KS_SANITIZE)
  target_compile_options(ks_warnings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(ks_warnings INTERFACE -fsanitize=address,undefined)
endif()
