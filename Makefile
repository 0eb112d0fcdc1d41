# `make` builds the program, `make run` starts it on the bundled examples,
# `make test` builds the tests with the sanitizers and runs them.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

FUZZ_SECONDS ?= 60

.PHONY: all build run test install fuzz bench clean

all: build

build:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build build -j $(JOBS)

run: build
	cd examples && ../build/kestran

test:
	cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DKESTRAN_SANITIZE=ON -DKESTRAN_TESTS=ON >/dev/null
	cmake --build build-test -j $(JOBS)
	cd build-test && ctest --output-on-failure -j $(JOBS)

# Installs under PREFIX (default /usr/local); DESTDIR, when given, is put in front of every path.
PREFIX ?= /usr/local
install: build
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)"

# Optimised build; writes its lists in a temporary folder and removes it afterwards.
bench: build
	cmake --build build -j $(JOBS) --target kestran_bench
	build/kestran_bench build/kestran

# Each fuzz target runs for FUZZ_SECONDS from its committed seeds; findings are kept in build-fuzz.
fuzz:
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DKESTRAN_FUZZ=ON >/dev/null
	cmake --build build-fuzz -j $(JOBS)
	@set -e; for target in build-fuzz/*_fuzz; do \
	  name=$$(basename $$target); \
	  mkdir -p build-fuzz/corpus/$$name build-fuzz/findings/$$name; \
	  echo "== $$name for $(FUZZ_SECONDS) s"; \
	  $$target -max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=0 \
	    -artifact_prefix=build-fuzz/findings/$$name/ build-fuzz/corpus/$$name fuzz/corpus/$$name; \
	done

clean:
	rm -rf build build-test build-fuzz
