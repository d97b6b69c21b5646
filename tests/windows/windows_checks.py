#!/usr/bin/env python3
"""The Windows executables under Wine, held to the native build's results.

  windows_checks.py imports  EXE...        only system DLLs are imported
  windows_checks.py screens  NATIVE_DIR    -? and -v equal the native ones
  windows_checks.py examples NATIVE_DIR    tables/README.md's example lines
  windows_checks.py e2e      NATIVE_DIR SHARD SHARDS LEFT_OUT
                                           one shard of the end-to-end tests
  windows_checks.py paths    NATIVE_DIR    Windows paths: "-I C:\\tables",
                                           TOLVAR_PATH with ";", UTF-8 names
  windows_checks.py archive  NATIVE_DIR CPACK_CONFIG
                                           the zip, unpacked, assembles every
                                           bundled example with its tables

Every command but imports reads WINDOWS_BUILD (the folder of tolvar.exe),
WINE (Wine's loader) and SOURCE_DIR from the environment; Wine's own
settings (WINEPREFIX, WINEDEBUG) come from there too.
"""
import glob
import os
import re
import shlex
import subprocess
import sys
import tempfile

# What every Windows has: the executables may import these and nothing else.
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "shell32.dll", "advapi32.dll", "user32.dll", "ntdll.dll"}


def env(name):
    value = os.environ.get(name)
    if not value:
        sys.exit("windows_checks.py: %s is not set" % name)
    return value


def native(native_dir, name):
    path = os.path.join(native_dir, name)
    if not os.access(path, os.X_OK):
        sys.exit("windows_checks.py: %s is missing: the Windows tests compare with the native build, "
                 "so run 'cmake --workflow --preset test' first" % path)
    return path


def windows(name):
    return [env("WINE"), os.path.join(env("WINDOWS_BUILD"), name)]


def run(command, stdin=b"", cwd=None):
    done = subprocess.run(command, input=stdin, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    return done.stdout, done.stderr, done.returncode


def compare(label, expected, actual):
    if expected == actual:
        return 0
    print("FAIL: %s\n  expected %r\n  got      %r" % (label, expected, actual))
    return 1


def imports(executables):
    failures = 0
    for exe in executables:
        dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", exe], stdout=subprocess.PIPE, check=True).stdout
        dlls = re.findall(rb"DLL Name: (\S+)", dump)
        foreign = [d.decode() for d in dlls if d.decode().lower() not in SYSTEM_DLLS]
        if not dlls or foreign:
            print("FAIL: %s imports %s" % (exe, foreign or "nothing"))
            failures += 1
        else:
            print("%s imports only %s" % (os.path.basename(exe), ", ".join(sorted(d.decode() for d in dlls))))
    return failures


# The date of the build: the same day's builds say the same, and a native
# build of yesterday may differ in that line only.
DATE_LINE = re.compile(rb"^  on [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4}$", re.M)


def screens(native_dir):
    failures = 0
    for build, exe in (("tolvar", "tolvar.exe"), ("tolvar16", "tolvar16.exe")):
        for option in ("-?", "-v"):
            want = run([native(native_dir, build), option])
            got = run(windows(exe) + [option])
            if option == "-v":
                want = (DATE_LINE.sub(b"  on DATE", want[0]),) + want[1:]
                got = (DATE_LINE.sub(b"  on DATE", got[0]),) + got[1:]
            failures += compare("%s %s" % (exe, option), want, got)
    return failures


# "build/tolvar ARGS < examples/DIR/NAME.asm", ARGS naming tables/ files.
EXAMPLE_LINE = re.compile(r"^build/tolvar ([^<|]*)< (examples/\S+\.asm)$", re.M)


def readme_examples(source_dir):
    with open(os.path.join(source_dir, "tables", "README.md"), encoding="utf-8") as f:
        return [(shlex.split(args), example) for args, example in EXAMPLE_LINE.findall(f.read())]


def examples(native_dir):
    source_dir = env("SOURCE_DIR")
    failures = 0
    lines = readme_examples(source_dir)
    for args, example in lines:
        with open(os.path.join(source_dir, example), "rb") as f:
            program = f.read()
        want = run([native(native_dir, "tolvar")] + args, program, cwd=source_dir)
        got = run(windows("tolvar.exe") + args, program, cwd=source_dir)
        failures += compare("tolvar.exe %s < %s" % (" ".join(args), example), want, got)
    print("%d example lines, %d differ" % (len(lines), failures))
    return failures if lines else 1


def left_out_tests(path):
    names = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                names.append(line.split()[0])
    return names


def e2e(native_dir, shard, shards, left_out):
    e2e_tests = native(native_dir, "e2e_tests")
    child = dict(os.environ, TOLVAR_E2E_WINE=env("WINE"), TOLVAR_E2E_WINDOWS_BUILD=env("WINDOWS_BUILD"),
                 GTEST_SHARD_INDEX=shard, GTEST_TOTAL_SHARDS=shards)
    left = left_out_tests(left_out)
    done = subprocess.run([e2e_tests, "--gtest_filter=-" + ":".join(left)], env=child, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT)
    output = done.stdout.decode(errors="replace")
    if done.returncode != 0:
        print(output)
        return done.returncode
    # What ran, and what was left out: by the runner (with its reason) and
    # by the list (every shard names the whole list).
    lines = output.splitlines()
    for k, line in enumerate(lines):
        if line.startswith("[  PASSED  ]"):
            print(line)
        if line.startswith("left out under Wine:"):
            print("[  SKIPPED ] %s: %s" % (lines[k + 1].split("] ", 1)[-1].split(" (")[0], line))
    print("%d tests of the list left out: %s" % (len(left), ", ".join(left)))
    return 0


# The Windows spelling of a POSIX path under Wine: drive Z: is "/".
def wine_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def paths(native_dir):
    source_dir = env("SOURCE_DIR")
    tables = os.path.join(source_dir, "tables")
    with open(os.path.join(source_dir, "examples", "z80", "hello.asm"), "rb") as f:
        program = f.read()
    want = run([native(native_dir, "tolvar"), "-f", os.path.join(tables, "z80.dat")], program)
    failures = compare("native z80 hello", (want[1], want[2]), (b"", 0))
    with tempfile.TemporaryDirectory(prefix="tolvar-paths-") as work:
        # Names outside ASCII, for a table and a source file.
        name = "z80 \u00e9\u2713.dat"
        with open(os.path.join(tables, "z80.dat"), "rb") as f, open(os.path.join(work, name), "wb") as out:
            out.write(f.read())
        with open(os.path.join(work, "pr\u00f6gram.asm"), "wb") as out:
            out.write(program)
        # A source in a folder that includes a file of another, by "\\"
        # (escaped in the string, as the extended dialect asks).
        include = b'INCLUDE "..\\\\parts\\\\hello.asm"\n'
        for folder, file, text in (("src", "main.asm", include), ("parts", "hello.asm", program)):
            os.makedirs(os.path.join(work, folder), exist_ok=True)
            with open(os.path.join(work, folder, file), "wb") as out:
                out.write(text)
        runs = [
            ("-I C:\\tables", ["-I", wine_path(tables), "-f", "z80.dat"], None, b""),
            ("TOLVAR_PATH with ;", ["-f", "z80.dat"], "Z:\\no-such-folder;" + wine_path(tables), b""),
            ("a UTF-8 table name", ["-f", name], None, b""),
            ("a UTF-8 source name", ["-f", name, "--source", "pr\u00f6gram.asm"], None, None),
            ("an include by \\", ["--extended", "-f", name, "--source", "src\\main.asm"], None, None),
        ]
        for label, args, search_path, stdin in runs:
            child = dict(os.environ)
            if search_path is not None:
                child["TOLVAR_PATH"] = search_path
            done = subprocess.run(windows("tolvar.exe") + args, input=program if stdin is not None else b"", cwd=work,
                                  env=child, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
            failures += compare(label, want, (done.stdout, done.stderr, done.returncode))
        # An output file in a folder named with "\\", replacing one there.
        os.makedirs(os.path.join(work, "out"))
        with open(os.path.join(work, "out", "p.hex"), "wb") as out:
            out.write(b"old")
        done = subprocess.run(windows("tolvar.exe") + ["-f", name, "-o", "out\\p.hex"], input=program, cwd=work,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
        with open(os.path.join(work, "out", "p.hex"), "rb") as f:
            failures += compare("-o out\\p.hex", (want[0], b"", 0, ["p.hex"]),
                                (f.read(), done.stderr, done.returncode, os.listdir(os.path.join(work, "out"))))
    return failures


# The tables of each example folder: those of its hello.asm in the README.
def tables_by_folder(source_dir):
    tables = {}
    for args, example in readme_examples(source_dir):
        folder = example.split("/")[1]
        if example.endswith("/hello.asm"):
            tables[folder] = [a for a in args if a.startswith("tables/")]
    return tables


def archive(native_dir, cpack_config):
    source_dir = env("SOURCE_DIR")
    failures = 0
    with tempfile.TemporaryDirectory(prefix="tolvar-zip-") as scratch:
        subprocess.run(["cpack", "-G", "ZIP", "--config", cpack_config, "-B", scratch], check=True,
                       stdout=subprocess.DEVNULL)
        zips = glob.glob(os.path.join(scratch, "tolvar-*-windows-x86_64.zip"))
        if len(zips) != 1:
            print("FAIL: cpack made %s" % os.listdir(scratch))
            return 1
        unpacked = os.path.join(scratch, "unpacked")
        subprocess.run(["unzip", "-q", zips[0], "-d", unpacked], check=True)
        top = os.path.join(unpacked, os.path.basename(zips[0])[:-4])
        for needed in ("tolvar.exe", "tolvar16.exe", "README.md", "copyright", "tables/z80.dat", "tables/README.md",
                       "doc/README.md", "man/tolvar.1", "man/tolvar.dat.5", "examples/z80/hello.asm"):
            if not os.path.isfile(os.path.join(top, needed)):
                print("FAIL: the archive has no %s" % needed)
                failures += 1
        work = os.path.join(scratch, "elsewhere")
        os.mkdir(work)
        tables = tables_by_folder(source_dir)
        count = 0
        for example in sorted(glob.glob(os.path.join(top, "examples", "*", "*.asm"))):
            folder = os.path.basename(os.path.dirname(example))
            relative = "examples/%s/%s" % (folder, os.path.basename(example))
            extended = ["--extended"] if "-extended" in example else []
            if folder in tables:
                native_args = [a for t in tables[folder] for a in ("-f", t)]
                # Found by name in the tables folder beside the executable.
                archive_args = ["--search-tables"] + [a.replace("tables/", "") for a in native_args]
            else:
                native_args = ["-f", "examples/%s/%s.dat" % (folder, folder)]
                archive_args = ["-f", os.path.join(top, native_args[1])]
            with open(example, "rb") as f:
                program = f.read()
            for build, exe in (("tolvar", "tolvar.exe"), ("tolvar16", "tolvar16.exe")):
                want = run([native(native_dir, build)] + extended + native_args, program, cwd=source_dir)
                got = run([env("WINE"), os.path.join(top, exe)] + extended + archive_args, program, cwd=work)
                failures += compare("%s %s < %s" % (exe, " ".join(archive_args), relative), want, got)
                count += 1
        print("%d example runs from the archive, %d differ" % (count, failures))
        if count == 0:
            failures += 1
    return failures


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    command, rest = argv[1], argv[2:]
    if command == "imports":
        return imports(rest)
    if command == "screens":
        return screens(*rest)
    if command == "examples":
        return examples(*rest)
    if command == "e2e":
        return e2e(*rest)
    if command == "paths":
        return paths(*rest)
    if command == "archive":
        return archive(*rest)
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(1 if main(sys.argv) else 0)
