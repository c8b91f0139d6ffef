#!/usr/bin/env python3
"""Reads the headers, imports and resources back out of the built Windows program.

Usage: pe_resources_test.py PROGRAM.exe VERSION DESCRIPTION
"""
import os
import struct
import sys
import unittest
import xml.etree.ElementTree as ET

RT_VERSION = 16
RT_MANIFEST = 24


class PE:
    """The few parts of a PE32 image that the tests look at."""

    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        assert data[pe:pe + 4] == b"PE\0\0", "no PE signature"
        self.machine, sections, _, _, _, optional_size, _ = struct.unpack_from("<HHIIIHH", data, pe + 4)
        optional = pe + 24
        self.magic = struct.unpack_from("<H", data, optional)[0]
        self.subsystem, self.dll_characteristics = struct.unpack_from("<HH", data, optional + 68)
        self.directories = [struct.unpack_from("<II", data, optional + 96 + 8 * i) for i in range(16)]
        self.sections = []
        for i in range(sections):
            at = optional + optional_size + 40 * i
            vsize, vaddr, raw_size, raw_at = struct.unpack_from("<IIII", data, at + 8)
            self.sections.append((vaddr, max(vsize, raw_size), raw_at))

    def offset(self, rva):
        for vaddr, size, raw_at in self.sections:
            if vaddr <= rva < vaddr + size:
                return rva - vaddr + raw_at
        raise ValueError(f"RVA {rva:#x} is in no section")

    def cstring(self, rva):
        at = self.offset(rva)
        return self.data[at:self.data.index(b"\0", at)].decode("ascii")

    def imports(self):
        rva = self.directories[1][0]
        names = []
        while True:
            descriptor = struct.unpack_from("<IIIII", self.data, self.offset(rva))
            if not any(descriptor):
                return names
            names.append(self.cstring(descriptor[3]))
            rva += 20

    def resources(self):
        """{(type, name, language): bytes} for every resource of the image."""
        base_rva = self.directories[2][0]
        base = self.offset(base_rva)
        found = {}

        def walk(at, path):
            named, ids = struct.unpack_from("<HH", self.data, base + at + 12)
            for i in range(named + ids):
                key, target = struct.unpack_from("<II", self.data, base + at + 16 + 8 * i)
                if target & 0x80000000:
                    walk(target & 0x7FFFFFFF, path + (key,))
                else:
                    rva, size = struct.unpack_from("<II", self.data, base + target)
                    start = self.offset(rva)
                    found[path + (key,)] = self.data[start:start + size]

        walk(0, ())
        return found


def version_nodes(blob, at=0):
    """Parses one node of a version record: (key, value, children), value as bytes or text."""
    length, value_length, kind = struct.unpack_from("<HHH", blob, at)
    end = at + length
    key_at = at + 6
    key_end = key_at
    while blob[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = blob[key_at:key_end].decode("utf-16-le")
    value_at = (key_end + 2 + 3) & ~3
    if kind == 1:  # text, counted in characters with its terminator
        value = blob[value_at:value_at + 2 * value_length].decode("utf-16-le").rstrip("\0")
        value_end = value_at + 2 * value_length
    else:
        value = blob[value_at:value_at + value_length]
        value_end = value_at + value_length
    children = []
    child = (value_end + 3) & ~3
    while child < end:
        node, child_end = version_nodes(blob, child)
        children.append(node)
        child = (child_end + 3) & ~3
    return (key, value, children), end


class Resources(unittest.TestCase):
    exe = None

    @classmethod
    def setUpClass(cls):
        with open(cls.exe, "rb") as f:
            cls.pe = PE(f.read())
        cls.resources = cls.pe.resources()

    def test_32_bit_console_program(self):
        self.assertEqual(self.pe.machine, 0x14C)  # i386
        self.assertEqual(self.pe.magic, 0x10B)  # PE32
        self.assertEqual(self.pe.subsystem, 3)  # console

    def test_loads_anywhere_with_data_not_executable(self):
        flags = self.pe.dll_characteristics
        self.assertTrue(flags & 0x0040, "DYNAMIC_BASE")
        self.assertTrue(flags & 0x0100, "NX_COMPAT")
        self.assertTrue(flags & 0x8000, "TERMINAL_SERVER_AWARE")
        _, relocations_size = self.pe.directories[5]
        self.assertGreater(relocations_size, 0, "no base relocations to load it elsewhere")

    def test_resources_are_japanese(self):
        self.assertTrue(self.resources)
        self.assertEqual({language for (_, _, language) in self.resources}, {0x0411})

    def test_imports_only_system_dlls(self):
        imports = {name.lower() for name in self.pe.imports()}
        self.assertTrue(imports)
        self.assertLessEqual(imports, {"kernel32.dll", "msvcrt.dll"})

    def test_version_record(self):
        versions = [data for (kind, _, _), data in self.resources.items() if kind == RT_VERSION]
        self.assertEqual(len(versions), 1)
        (key, fixed, children), _ = version_nodes(versions[0])
        self.assertEqual(key, "VS_VERSION_INFO")
        signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIIIII", fixed)
        self.assertEqual(signature, 0xFEEF04BD)
        # The version's four numbers, two to each 32-bit word, high first.
        major, minor, patch, build = (int(n) for n in (Resources.version.split(".") + ["0"] * 4)[:4])
        expected = ((major << 16) | minor, (patch << 16) | build)
        self.assertEqual((file_ms, file_ls), expected)
        self.assertEqual((product_ms, product_ls), expected)

        blocks = {k: (v, c) for k, v, c in children}
        string_tables = blocks["StringFileInfo"][1]
        self.assertEqual([k for k, _, _ in string_tables], ["041104B0"])
        strings = {k: v for k, v, _ in string_tables[0][2]}
        self.assertEqual(set(strings), {"FileDescription", "FileVersion", "InternalName", "OriginalFilename",
                                        "ProductName", "ProductVersion", "LegalCopyright"})
        self.assertEqual(strings["OriginalFilename"], os.path.basename(Resources.exe))
        self.assertEqual(strings["InternalName"], os.path.basename(Resources.exe)[:-len(".exe")])
        self.assertEqual(strings["FileVersion"], Resources.version)
        self.assertEqual(strings["ProductVersion"], Resources.version)
        self.assertEqual(strings["FileDescription"], Resources.description)
        self.assertIn("MIT", strings["LegalCopyright"])
        for name, text in strings.items():
            self.assertTrue(text, name)

        translations = blocks["VarFileInfo"][1]
        self.assertEqual([(k, v) for k, v, _ in translations], [("Translation", struct.pack("<HH", 0x0411, 1200))])

    def test_one_manifest_asking_for_the_invokers_level(self):
        manifests = [data for (kind, _, _), data in self.resources.items() if kind == RT_MANIFEST]
        self.assertEqual(len(manifests), 1)
        root = ET.fromstring(manifests[0])
        elements = [e.tag.split("}")[1] for e in root.iter()]
        self.assertEqual(elements, ["assembly", "trustInfo", "security", "requestedPrivileges",
                                    "requestedExecutionLevel"])
        level = next(e for e in root.iter() if e.tag.endswith("requestedExecutionLevel"))
        self.assertEqual(level.attrib, {"level": "asInvoker", "uiAccess": "false"})


if __name__ == "__main__":
    Resources.exe = sys.argv.pop(1)
    Resources.version = sys.argv.pop(1)
    Resources.description = sys.argv.pop(1)
    unittest.main()
