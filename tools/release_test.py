#!/usr/bin/env python3
"""The release command's artifacts, checked as their users meet them: each
is named by one version, the project's or a snapshot of it on a commit after
the version's, which the package gives too; the checksums verify; the Windows
zip holds both programs, a Japanese README.txt Notepad reads and the
licence, each text with CR LF, and each program in it is what the source
archive builds and runs its transcripts under Wine; the source archive, its modes 644 and 755
only, unpacked with no .git, builds with the README's command and passes its
core tests.

Usage: release_test.py SOURCE-DIR SCRATCH-DIR VERSION TESTS-BINARY ENCODING LINE-END WINE
(ENCODING and LINE-END those of the Windows program's texts, as the build makes it)
"""
import pathlib
import re
import shutil
import subprocess
import sys
import tarfile
import zipfile

sys.dont_write_bytecode = True  # the tests write nothing in the source tree
import marked


def fail(why):
    sys.exit(f"release-test: {why}")


def run(command, cwd, stdin=None):
    r = subprocess.run(command, cwd=cwd, input=stdin, capture_output=True, shell=isinstance(command, str))
    if r.returncode != 0:
        sys.stdout.write((r.stdout + r.stderr).decode(errors="replace")[-6000:])
        fail(f"{command} failed in {cwd}, status {r.returncode}")
    return r.stdout


def check_text(name, data, encoding, holds):
    if data.count(b"\n") != data.count(b"\r\n") or data.count(b"\r") != data.count(b"\r\n"):
        fail(f"{name} has a line end other than CR LF")
    text = data.decode(encoding)
    for words in holds:
        if words not in text:
            fail(f"{name} does not say {words!r}")


def main():
    source, scratch, version, tests, encoding, line_end, wine = sys.argv[1:8]
    source, scratch = pathlib.Path(source), pathlib.Path(scratch)
    shutil.rmtree(scratch, ignore_errors=True)
    out = scratch / "release"
    run([sys.executable, str(source / "tools" / "release"), "--out", str(out)], source)

    listing = sorted(p.name for p in out.iterdir())
    commit = run(["git", "rev-parse", "HEAD"], source).decode().strip()
    named = re.fullmatch(re.escape(f"hmsconv_{version}") + r"(\+git20[0-9]{6}\.([0-9a-f]{7}))?_amd64\.deb",
                         listing[-1])
    if not named or named.group(1) and not commit.startswith(named.group(2)):
        fail(f"the package {listing[-1]} is not named by {version} or a snapshot of it at {commit[:7]}")
    # The program itself says the project's version; the names say which.
    released = version + (named.group(1) or "")
    name = f"hmsconv-{released}"
    expected = sorted(["SHA256SUMS", f"{name}-win32.zip", f"{name}.tar.gz", f"hmsconv_{released}_amd64.deb"])
    if listing != expected:
        fail(f"the release folder holds {listing}, not {expected}")
    run(["sha256sum", "--strict", "-c", "SHA256SUMS"], out)
    package_version = run(["dpkg-deb", "--field", str(out / expected[-1]), "Version"], out).decode().strip()
    if package_version != released:
        fail(f"the package's version is {package_version}, not {released}")

    with zipfile.ZipFile(out / f"{name}-win32.zip") as z:
        entries = z.namelist()
        if entries != ["hmsconv.exe", "hmsconv-cli.exe", "README.txt", "LICENSE.txt"]:
            fail(f"the zip holds {entries}")
        check_text("README.txt", z.read("README.txt"), "cp932",
                   [f"hmsconv {version}", "chcp 932", "コードページ 932", "Windows Terminal", "S→H:M:S　1",
                    "3661秒は、", "終了コード", "LICENSE.txt", "hmsconv-cli --plain 3661", "%ERRORLEVEL%",
                    "$LASTEXITCODE", "[Console]::OutputEncoding", "SmartScreen",
                    # PowerShell's ways beside cmd.exe's, and Excel's for a file without a BOM.
                    r"cd $env:USERPROFILE\Downloads", r".\hmsconv-cli --plain 3661", "$OutputEncoding",
                    "Get-Content -Encoding UTF8", "Excel", "65001 : Unicode (UTF-8)"])
        check_text("LICENSE.txt", z.read("LICENSE.txt"), "ascii", ["MIT License", "Permission is hereby granted"])
        z.extractall(scratch / "unzipped")

    with tarfile.open(out / f"{name}.tar.gz") as t:
        members = t.getnames()
        if any(m != name and not m.startswith(f"{name}/") and m != "pax_global_header" for m in members):
            fail("the source archive has entries outside its one folder")
        if any("/.git/" in m or m.endswith("/.git") for m in members):
            fail("the source archive holds .git")
        modes = {oct(m.mode) for m in t.getmembers() if not m.issym() and m.name != "pax_global_header"}
        if modes - {"0o644", "0o755"}:
            fail(f"the source archive has modes {sorted(modes)}, not only 644 and 755")
        t.extractall(scratch)
    unpacked = scratch / name

    # The README's commands, in the source as unpacked: the program starts,
    # the core tests pass as HACKING.md runs them, and the Windows build gives
    # the zip's program.
    readme, hacking = unpacked / "README.md", unpacked / "HACKING.md"
    run(marked.block(readme, "build-command"), unpacked, stdin=b"0\n")
    run(marked.block(hacking, "core-test-command"), unpacked)
    run(marked.block(readme, "windows-build-command"), unpacked)
    for program in ("hmsconv.exe", "hmsconv-cli.exe"):
        if (unpacked / "build-windows" / program).read_bytes() != (scratch / "unzipped" / program).read_bytes():
            fail(f"the zip's {program} is not what the source archive builds")

    # A few of each Windows program's transcripts, from the unzipped folder.
    run([tests, "--gtest_filter=ProcessMenu.Transcripts:ProcessMenu.LiteralBytes", f"--encoding={encoding}",
         f"--line-end={line_end}", "--features=", f"--version={version}", "--", wine,
         str(scratch / "unzipped" / "hmsconv.exe")], scratch)
    run([tests, "--gtest_filter=ProcessMenu.Transcripts:ProcessCommandLine.ConvertsItsArguments", "--encoding=UTF-8",
         "--line-end=CRLF", "--features=command-line", f"--version={version}", "--", wine,
         str(scratch / "unzipped" / "hmsconv-cli.exe")], scratch)
    print(f"released and checked: {', '.join(listing)}")
    shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
