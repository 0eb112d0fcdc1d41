# `make` builds the program, `make run` starts it on the bundled examples,
# `make test` builds the tests with the sanitizers and runs them.
#
# Each first checks the Debian packages it needs (debian-packages.txt): run as root, it installs what
# is missing with apt-get; run by anyone else, it stops before building and gives the command that
# installs it, or goes on without what it can do without. PACKAGE_QUERY and PACKAGE_INSTALL replace
# the package query and the installer (tools/check-packages says how); PACKAGE_INSTALL= installs
# nothing, even as root.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

FUZZ_SECONDS ?= 60

# The build shows what it compiles and every warning and error, without a line for each make that
# the CMake build starts in its folder.
MAKEFLAGS += --no-print-directory

# More options for each CMake configure step, e.g. CMAKE_ARGS=-DCMAKE_DISABLE_FIND_PACKAGE_CSV=ON
# builds the program alone, without kestran-files.
CMAKE_ARGS ?=

# The command as the user typed it, for what the check says.
CHECK_PACKAGES = @tools/check-packages "$(strip make $(MAKECMDGOALS))"

.PHONY: all build run test install deb fuzz bench clean

all: build

# kestran-files is built too when libcsv is there; the build says so when it is not.
build:
	$(CHECK_PACKAGES) program
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null
	cmake --build build -j $(JOBS)

run: build
	cd examples && ../build/kestran

test:
	$(CHECK_PACKAGES) program companion tests
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DKESTRAN_SANITIZE=ON -DKESTRAN_TESTS=ON $(CMAKE_ARGS) >/dev/null
	cmake --build build-test -j $(JOBS)
	cd build-test && ctest --output-on-failure -j $(JOBS)

# Installs under PREFIX (default /usr/local); DESTDIR, when given, is put in front of every path.
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

# The Debian package, built with debhelper from debian/ in a copy of the tree under DEB_DIR (default
# build-deb), so that the work tree is left as it was; lintian, when installed, must find nothing in it.
VERSION = $(shell grep -o 'project.kestran VERSION [0-9.]*' CMakeLists.txt | cut -d' ' -f3)
DEB_DIR ?= build-deb
deb:
	$(CHECK_PACKAGES) program companion package
	rm -rf "$(DEB_DIR)" && mkdir -p "$(DEB_DIR)/kestran-$(VERSION)"
	tar -cf - --exclude='./build' --exclude='./build-*' --exclude='./.git' --exclude='printer.txt' . \
	  | tar -xf - -C "$(DEB_DIR)/kestran-$(VERSION)"
	cd "$(DEB_DIR)/kestran-$(VERSION)" && dpkg-buildpackage -us -uc -b -j$(JOBS)
	@if command -v lintian >/dev/null; then \
	  echo "lintian $(DEB_DIR)/kestran_$(VERSION)_*.changes"; \
	  lintian --fail-on error,warning "$(DEB_DIR)"/kestran_$(VERSION)_*.changes; \
	fi
	@echo "the package: $$(ls "$(DEB_DIR)"/kestran_$(VERSION)_*.deb)"

# Optimised build; writes its lists in a temporary folder and removes it afterwards.
bench: build
	cmake --build build -j $(JOBS) --target kestran_bench
	build/kestran_bench build/kestran
	@if [ -x build/kestran-files ] && build/kestran-files pdf --help >/dev/null 2>&1; then \
	  cmake --build build -j $(JOBS) --target kestran_pdf_bench && build/kestran_pdf_bench build/kestran build/kestran-files; \
	else echo "kestran-files pdf was not built: its benchmark is left out"; fi

# Each fuzz target runs for FUZZ_SECONDS from its committed seeds; findings are kept in build-fuzz.
fuzz:
	$(CHECK_PACKAGES) program fuzzing
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DKESTRAN_FUZZ=ON $(CMAKE_ARGS) >/dev/null
	cmake --build build-fuzz -j $(JOBS)
	@set -e; for target in build-fuzz/*_fuzz; do \
	  name=$$(basename $$target); \
	  mkdir -p build-fuzz/corpus/$$name build-fuzz/findings/$$name; \
	  echo "== $$name for $(FUZZ_SECONDS) s"; \
	  $$target -max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=0 \
	    -artifact_prefix=build-fuzz/findings/$$name/ build-fuzz/corpus/$$name fuzz/corpus/$$name; \
	done

clean:
	rm -rf build build-test build-fuzz build-deb
