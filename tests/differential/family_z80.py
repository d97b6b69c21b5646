"""Z80-family configurations of the differential test: the Z80 table with
its undocumented forms, the Z180, R800 and Z80N additions and the Game Boy
(SM83) table, each against GNU as (binutils-z80) in the matching -march and,
where it knows the set, pasmo or sdasgb."""

import re
import sys

# run_differential.py is executed as a script, so its module object may be
# __main__; this module is imported from it once its helpers are defined.
rd = sys.modules.get("run_differential") or sys.modules["__main__"]


def gas_march(march):
    def build(base):
        return rd.checked([["z80-unknown-coff-as", f"-march={march}", "-o", base + ".o", base + ".asm"],
                           ["z80-unknown-coff-ld", "-Ttext=0x100", "--oformat", "binary",
                            "-o", base + ".bin", base + ".o"]])
    return build


def gas(march, spell, name=None):
    return rd.Reference(name or f"gas-{march}", ["z80-unknown-coff-as", "z80-unknown-coff-ld"], "z80",
                        spell, [], gas_march(march))


# ---------------------------------------------------------------------------
# Z80

COPY_FORM = re.compile(r"^(RLC|RRC|RL|RR|SLA|SRA|SLL|SRL|RES \d|SET \d) \(I[XY][-+)].*,[BCDEHLA]$")


class PatternSet(dict):
    """The lacks of a reference: named patterns plus those a rule matches."""

    def __init__(self, named, rule, reason):
        super().__init__(named)
        self.rule, self.reason = rule, reason

    def __contains__(self, pattern):
        return dict.__contains__(self, pattern) or bool(self.rule(pattern))

    def get(self, pattern, default=None):
        return self.reason if pattern in self and not dict.__contains__(self, pattern) \
            else dict.get(self, pattern, default)


PASMO_Z80_LACKS = PatternSet(dict(rd.PASMO_LACKS, **{"IN (C)": "pasmo 0.5.3 rejects it (Invalid operand)"}),
                             COPY_FORM.match,
                             "pasmo 0.5.3 has no DDCB forms that copy to a register")

Z80_REFS = lambda: [rd.GAS(rd.spell_z80), rd.PASMO(rd.spell_z80, [])]

CONFIGS = {
    "z80": dict(tables=["z80.dat"], example="z80", refs=Z80_REFS(), lacks={"pasmo": PASMO_Z80_LACKS}),
    "z80-index-bits": dict(tables=["z80.dat", "z80-index-bits.dat"], example="z80",
                           refs=Z80_REFS(), lacks={"pasmo": PASMO_Z80_LACKS}),
}
