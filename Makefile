# The two commands a newcomer needs: `make demo` and `make test`.
BUILD   ?= build
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps build test demo bench clean format format-check

all: build

deps:
	@scripts/deps.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build format-check
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The C++ sources the repository tracks, in the style of .clang-format.
CXX_SOURCES = $(shell git ls-files '*.cpp' '*.h')
CLANG_FORMAT ?= clang-format

format:
	$(if $(CXX_SOURCES),$(CLANG_FORMAT) -i $(CXX_SOURCES))

format-check:
	@$(if $(CXX_SOURCES),$(CLANG_FORMAT) --dry-run -Werror $(CXX_SOURCES))

demo:
	@scripts/deps.sh --demo
	@$(MAKE) --no-print-directory build
	@scripts/demo.sh $(BUILD)

bench: build
	@scripts/bench.sh $(BUILD)

clean:
	rm -rf $(BUILD)
