# The demo's set-up, shared by scripts/run and scripts/example-screenshot (sourced, not run):
# the program built from examples/full-site.json with its home on 127.0.0.1, and the demo site
# (examples/demo-site) served there.

demo_port=47312

# Configures and builds the demo program and the demo site's server into build-demo/.
build_demo() {
  cmake -S . -B build-demo -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DSITESHELL_CONFIG_FILE="$PWD/examples/full-site.json" -DSITESHELL_HOME_URL="http://127.0.0.1:$demo_port/" \
    -DSITESHELL_APP_NAME=Velmora -DSITESHELL_APP_ID=com.example.Velmora
  cmake --build build-demo -j2 --target siteshell siteshell-demo-server
}

# Serves the demo site in the background; its process number is left in demo_server.
start_demo_server() {
  ./build-demo/tools/siteshell-demo-server/siteshell-demo-server examples/demo-site "$demo_port" &
  demo_server=$!
}
