# The two commands of the README: 'make run' and 'make test'. Both install what is missing
# (tools/setup-debian.sh), configure and build into build/ first.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all setup configure build run test bench fuzz deb deb-test clean

all: build

setup:
	@sh tools/setup-debian.sh

configure: setup
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@python3 tools/run-demo.py --build $(BUILD)

test: build
	@cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS) --timeout 600

bench: build
	@cmake --build $(BUILD) --target bench

# The Debian package (CPack; library dependencies from dpkg-shlibdeps) into $(BUILD)/package.
deb: build
	@cd $(BUILD) && cpack -G DEB >/dev/null
	@ls $(BUILD)/package/*.deb

# Installs that package with apt, runs /usr/bin/ksclient, removes it and checks nothing is left
# (as root or through sudo).
deb-test: deb
	@sh tools/deb-test.sh $$(ls -t $(BUILD)/package/*.deb | head -n 1)

# 'make fuzz KS_FUZZ_SECONDS=600 KS_FUZZ_ONLY=bridge' runs one target for ten minutes.
KS_FUZZ_SECONDS ?= 60
KS_FUZZ_ONLY ?=

fuzz: setup
	@KS_SETUP_FUZZ=1 sh tools/setup-debian.sh
	@cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKS_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKS_BENCH=OFF \
	  -DKS_FUZZ_SECONDS=$(KS_FUZZ_SECONDS) -DKS_FUZZ_ONLY="$(KS_FUZZ_ONLY)" >/dev/null
	@cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzz

clean:
	rm -rf $(BUILD) $(BUILD)-fuzz
