# Sourced by the run and the test commands: configures the ordinary build in build/ with one set
# of options, so that neither command compiles again what the other one built.
configure_build() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUV_WERROR=ON "$@"
}
