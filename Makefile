# A thin wrapper over the CMake presets: `make run` and `make test` first
# install what is missing (Debian 12), then configure, build and go.
.PHONY: all deps build run cli test check-deb test-asan fuzz-smoke bench bench-check bench-cli bench-fix bench-detect text-model windows test-windows screenshots package-windows reproducible-check clean

FUZZ_SECONDS ?= 20

all: build

deps:
	scripts/install-deps.sh

build: deps
	cmake --preset default
	cmake --build --preset default

run: build
	build/default/bin/durerur

cli: build
	build/default/bin/durerur-cli --help

test: build
	ctest --preset default

# The Debian package of the default build, checked by lintian (no error or
# warning) and hardening-check (every program in it).
check-deb: build
	scripts/check-deb.sh build/default

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	cmake --preset asan-ubsan
	cmake --build --preset asan-ubsan
	ctest --preset asan-ubsan

# Each libFuzzer target for FUZZ_SECONDS, starting from the committed corpus.
fuzz-smoke: deps
	cmake --preset fuzz
	cmake --build --preset fuzz
	fuzz/run-fuzzers.sh build/fuzz $(FUZZ_SECONDS)

bench: build
	build/default/bin/durerur_bench

# durerur-cli codes against xxd -p on 16 MiB (CPU time), and the peak memory
# of codes and chars -w for 1 GiB streamed through them.
bench-cli: build
	bench/cli-vs-xxd.sh build/default/bin/durerur-cli

# The repair of garbled text measured on real lines from Debian text packages
# (installed by scripts/install-deps.sh --bench-fix), garbled through each
# common pair of code pages by two readers; fails below its floors.
bench-fix: build
	scripts/install-deps.sh --bench-fix
	bench/fix-corpus.py --garble build/default/bin/fix_garble --fix 'build/default/bin/durerur-cli fix'

# Text in a code page it is not told (a line alone, a short piece alone,
# files of 20 lines, files with UTF-8 lines among them) read as fix reads it,
# on the same Debian text,
# beside uchardet, enca, chardet and charset-normalizer (installed by
# scripts/install-deps.sh --bench-detect); fails below its floors. Debian's
# own Python, which has chardet and charset-normalizer.
bench-detect: build
	scripts/install-deps.sh --bench-detect
	/usr/bin/python3 bench/detect-corpus.py --cases build/default/bin/detect_cases

# The repairer's text model learned again from Debian's text packages; the
# tables are committed, so run this and commit repair/internal/text_model_data.h
# when the training text changes.
text-model:
	scripts/install-deps.sh --text-model
	scripts/text-model.py repair/internal/text_model_data.h

# CodesToText may cost at most twice as much with 16 MiB of text after the
# 256th code (instruction counts, so a busy machine gives the same answer).
bench-check: build
	bench/check-codes-to-text-cost.sh build/default

# Durerur.exe, durerur-cli.exe and the tests cross-built for Windows, with a
# static Qt for Windows built once from Debian's source and cached.
windows:
	scripts/build-windows.sh

# Everything of `make windows`, run under Wine: the tests, a smoke test of
# the window on a private X server, and durerur-cli cases.
test-windows:
	scripts/check-windows.sh

# The pictures of the window in docs/images: the Linux window and
# Durerur.exe under Wine on a private X server, each page with a conversion.
screenshots: build windows
	scripts/install-deps.sh --screenshots
	scripts/screenshots.sh

# The portable zip and the setup program in build/windows-cross/packages; the
# setup program installed, started and uninstalled under Wine.
package-windows: windows
	scripts/package-windows.sh build/windows-cross

# Two builds of the same source, in other folders, time zones and languages,
# give the same Durerur.exe, durerur-cli.exe, zip, setup program and .deb.
reproducible-check:
	scripts/reproducible-check.sh

clean:
	rm -rf build
