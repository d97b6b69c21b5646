// --disassemble end to end: an image in each input format read back into a
// program with its columns, labels and reasons; the options that shape it;
// and the images and arguments it refuses, each with its message.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/case_helpers.h"
#include "e2e/e2e_runner.h"

namespace tolvar::e2e {
namespace {

// A byte and a word operand, both signed spellings of an index, a
// relative jump and a table DB (which places no fixed byte: never code).
const char* const disasm_dat =
    "*tolvar: extended\n"
    "NOP|00\n"
    "LD A,#|3E #\n"
    "LD A,(IX+#)|DD 7E +\n"
    "LD A,(IX-#)|DD 7E +\n"
    "JP $|C3 $\n"
    "JR $|18 ^\n"
    "DB #|#\n";

// LD A,5; JR back; JP back; both index signs; a byte nothing begins with;
// an index load cut short by the end.
const std::string sample_image("\x3E\x05\x18\xFC\xC3\x00\x01\xDD\x7E\xFB\xDD\x7E\x05\xFF\xDD", 15);

// The opening a printed program must carry, byte for byte. It spells out t.dat, so it fits only
// cases whose table comes from disassembly(); a case with another table or a byte order option
// writes its own opening.
const std::string header = "// Assembles with:\n//   tolvar --extended -f t.dat\n";
// The compact build names itself tolvar16 here. That alone makes the two outputs differ, so a
// printed program needs an Expected for each build even where the bodies are equal.
const std::string header16 = "// Assembles with:\n//   tolvar16 --extended -f t.dat\n";

// sample_image as read from $0100. The JR ends at $0104 and FC is -4, so it lands on $0100; the JP
// holds 00 01, low byte first, which is the same address, and both print the label. FB is -5 and
// takes the IX-# spelling, 05 takes IX+#. The fifteen bytes fill $0100 to $010E, and the two that
// start no whole instruction each become a DB under a line with the reason.
const std::string sample_body =
    "        ORG $0100\n"
    "@L0100:\n"
    "        LD A,$05                // 0100: 3E 05\n"
    "        JR @L0100               // 0102: 18 FC\n"
    "        JP @L0100               // 0104: C3 00 01\n"
    "        LD A,(IX-5)             // 0107: DD 7E FB\n"
    "        LD A,(IX+$05)           // 010A: DD 7E 05\n"
    "        // no entry begins with FF\n"
    "        DB $FF                  // 010D: FF\n"
    "        // the bytes end inside an instruction that begins DD\n"
    "        DB $DD                  // 010E: DD\n";

// Wraps a case around the shared table, so that a case lists only the files and arguments it adds.
// With compact left out, check_case_on_both() holds the compact build to the same expectation as
// the full one. That suits a message both builds word alike; a printed program has to pass both,
// because its opening differs.
E2ECase disassembly(std::string name, std::vector<CaseFile> files, std::vector<std::string> args, Expected expected,
                    std::optional<Expected> compact = std::nullopt) {
  files.insert(files.begin(), CaseFile{"t.dat", disasm_dat});
  // The table option comes first and the case's own arguments follow, so {"--origin", "$10000"} is
  // run as -f t.dat --origin $10000.
  std::vector<std::string> all = {"-f", "t.dat"};
  all.insert(all.end(), args.begin(), args.end());
  return with_files(std::move(name), std::move(files), std::move(all), "", std::move(expected), std::move(compact));
}

// Success means the whole text on standard output, nothing on standard error and status 0, so a
// stray warning fails the case as surely as a wrong line.
Expected program(const std::string& body) { return Expected{header + body, "", 0}; }
Expected program16(const std::string& body) { return Expected{header16 + body, "", 0}; }

// Runs that must print a program. Between them they vary where the origin comes from, how the
// input format is found, where label names come from and which byte order is in force. The bodies
// are compared exactly, so a change in column width or in the wording of a reason breaks many of
// them at once.
std::vector<E2ECase> printed_programs() {
  // Two data records and an end record. Each checksum brings the sum of its record to zero modulo
  // 256: the first adds up to $15C, so its checksum is $100 - $5C = $A4. Changing a data byte
  // means working out the checksum again.
  const std::string gap_hex = ":040100003E0518FCA4\n:03011000C3000128\n:00000001FF\n";
  // The first record fills $0100 to $0103 and the second starts at $0110, so $0104 to $010F is
  // missing: 12 bytes. The DS keeps the JP at its own address when the text is assembled again.
  const std::string gap_body =
      "        ORG $0100\n"
      "@L0100:\n"
      "        LD A,$05                // 0100: 3E 05\n"
      "        JR @L0100               // 0102: 18 FC\n"
      "        DS 12                   // 0104: 12 bytes not in the image\n"
      "        JP @L0100               // 0110: C3 00 01\n";
  // The count $0A covers two address bytes, seven data bytes and the checksum. The checksum is the
  // complement of the sum's low byte: the sum is $223, and $FF - $23 = $DC. refused_inputs() uses
  // this record with DD at the end to get a bad checksum.
  const std::string srec = "S10A02003EC800000018F9DC\nS9030200FA\n";
  // The three zeros stay three NOP lines, since each is a whole instruction. The JR ends at $0207
  // and F9 is -7, which leads back to $0200 and earns that address its label.
  const std::string srec_body =
      "        ORG $0200\n"
      "@L0200:\n"
      "        LD A,$C8                // 0200: 3E C8\n"
      "        NOP                     // 0202: 00\n"
      "        NOP                     // 0203: 00\n"
      "        NOP                     // 0204: 00\n"
      "        JR @L0200               // 0205: 18 F9\n";
  std::string srec_body16 = srec_body;
  // $C8 is 200, and 200 - 256 = -56. Both spellings are ten characters long with their trailing
  // spaces, so the comment column does not move; a replacement of another length would shift it
  // and fail the comparison. The search text must occur in srec_body, or replace() throws.
  srec_body16.replace(srec_body16.find("LD A,$C8  "), 10, "LD A,-56  ");
  // The origin is written both as $100 and as 0x100, and a binary image given none starts at
  // $0000, as the empty image shows with its lone ORG. In the mlb case HIGH belongs to an address
  // of $8000, far outside $0100 to $010E, so it leaves no line; LATER is dropped because IDX
  // already names $0107. The big-endian case reads 34 12 as $3412, where the default order would
  // give $1234, and it uses with_files() directly because its table is w.dat.
  return {
      disassembly("binary_with_origin", {{"img.bin", sample_image}}, {"--disassemble", "img.bin", "--origin", "$100"},
                  program(sample_body), program16(sample_body)),
      disassembly("no_addresses", {{"img.bin", sample_image}},
                  {"--no-addresses", "--disassemble", "img.bin", "--origin", "0x100"},
                  program("        ORG $0100\n@L0100:\n        LD A,$05\n        JR @L0100\n        JP @L0100\n"
                          "        LD A,(IX-5)\n        LD A,(IX+$05)\n        // no entry begins with FF\n"
                          "        DB $FF\n        // the bytes end inside an instruction that begins DD\n"
                          "        DB $DD\n"),
                  program16("        ORG $0100\n@L0100:\n        LD A,$05\n        JR @L0100\n        JP @L0100\n"
                            "        LD A,(IX-5)\n        LD A,(IX+$05)\n        // no entry begins with FF\n"
                            "        DB $FF\n        // the bytes end inside an instruction that begins DD\n"
                            "        DB $DD\n")),
      // The gap between the records is a DS; the first record gives the origin.
      disassembly("intel_hex_with_a_gap", {{"img.hex", gap_hex}}, {"--disassemble", "img.hex"}, program(gap_body),
                  program16(gap_body)),
      // A byte above 127 in a byte field: the compact build writes it negative.
      disassembly("srec_recognised", {{"img.s19", srec}}, {"--disassemble", "img.s19"}, program(srec_body),
                  program16(srec_body16)),
      disassembly("srec_chosen", {{"img.txt", srec}}, {"--input-format", "srec", "--disassemble", "img.txt"},
                  program(srec_body), program16(srec_body16)),
      // Record text read as a binary image when told so: its bytes are data.
      disassembly("records_read_as_binary", {{"img.txt", "S9"}}, {"--input-format", "bin", "--disassemble", "img.txt"},
                  program("        ORG $0000\n        // no entry begins with any of these 2 bytes\n"
                          "        DB $53,$39              // 0000: 53 39\n"),
                  program16("        ORG $0000\n        // no entry begins with any of these 2 bytes\n"
                            "        DB $53,$39              // 0000: 53 39\n")),
      disassembly("empty_image", {{"img.bin", ""}}, {"--disassemble", "img.bin"}, program("        ORG $0000\n"),
                  program16("        ORG $0000\n")),
      // Names from a symbol file; a name inside an instruction is not placed.
      disassembly("labels_from_a_vice_file", {{"img.bin", sample_image}, {"names.vice", "al C:0100 .START\nal C:0101 .MID\n"}},
                  {"--labels", "names.vice", "--disassemble", "img.bin", "--origin", "$100", "--no-addresses"},
                  program("        ORG $0100\n@START:\n        LD A,$05\n        JR @START\n        JP @START\n"
                          "        LD A,(IX-5)\n        LD A,(IX+$05)\n        // no entry begins with FF\n"
                          "        DB $FF\n        // the bytes end inside an instruction that begins DD\n"
                          "        DB $DD\n"),
                  program16("        ORG $0100\n@START:\n        LD A,$05\n        JR @START\n        JP @START\n"
                            "        LD A,(IX-5)\n        LD A,(IX+$05)\n        // no entry begins with FF\n"
                            "        DB $FF\n        // the bytes end inside an instruction that begins DD\n"
                            "        DB $DD\n")),
      // sym and mlb lines side by side, each read by its shape; an mlb "P:"
      // address is $8000 on; the first name an address is given wins.
      disassembly("labels_from_sym_and_mlb_lines", {{"img.bin", sample_image},
                   {"names.txt", "00:0100 START\nR:0107:IDX\nG:0107:LATER\nP:0000:HIGH\n"}},
                  {"--labels", "names.txt", "--disassemble", "img.bin", "--origin", "$100", "--no-addresses"},
                  program("        ORG $0100\n@START:\n        LD A,$05\n        JR @START\n        JP @START\n"
                          "@IDX:\n        LD A,(IX-5)\n        LD A,(IX+$05)\n        // no entry begins with FF\n"
                          "        DB $FF\n        // the bytes end inside an instruction that begins DD\n"
                          "        DB $DD\n"),
                  program16("        ORG $0100\n@START:\n        LD A,$05\n        JR @START\n        JP @START\n"
                            "@IDX:\n        LD A,(IX-5)\n        LD A,(IX+$05)\n        // no entry begins with FF\n"
                            "        DB $FF\n        // the bytes end inside an instruction that begins DD\n"
                            "        DB $DD\n")),
      // The byte order in force reads the words and is named for the reassembly.
      with_files("big_endian_named_in_the_command", {{"w.dat", "LD HL,$|21 $\n"}, {"w.bin", "\x21\x34\x12"}},
                 {"-b", "-f", "w.dat", "--disassemble", "w.bin"}, "",
                 Expected{"// Assembles with:\n//   tolvar --extended -f w.dat --big-endian\n        ORG $0000\n"
                          "        LD HL,$3412             // 0000: 21 34 12\n",
                          "", 0},
                 Expected{"// Assembles with:\n//   tolvar16 --extended -f w.dat --big-endian\n        ORG $0000\n"
                          "        LD HL,$3412             // 0000: 21 34 12\n",
                          "", 0}),
  };
}

// Runs that must end in a message. Most give one expectation for both builds, so the wording may
// not depend on the build. The exception is the byte no line can place: there the compact build
// succeeds and has an Expected of its own.
std::vector<E2ECase> refused_inputs() {
  const std::string bad_sum = ":040100003E0518FCA4\n:03011000C3000129\n";
  // Limits are tried just past their edge. 60000 bytes is one more than fits, with zeros that
  // t.dat reads as NOP and with FF bytes it cannot read, so the content makes no difference. From
  // $FFA0 there is room for 96 bytes, and the case has 100. The Intel HEX case first sets an upper
  // address of 1, so its four bytes lie at $10100 to $10103, and the message names the last of
  // them. $10000 is the first value that is no address. The argument cases supply no image, since
  // the argument alone must be refused.
  return {
      disassembly("bad_checksum_names_the_line", {{"img.hex", bad_sum}}, {"--disassemble", "img.hex"},
                  fails("Bad checksum on line 2 of img.hex")),
      disassembly("bad_checksum_gnu", {{"img.hex", bad_sum}}, {"--gnu-errors", "--disassemble", "img.hex"},
                  Expected{"", "tolvar: error: Bad checksum on line 2 of img.hex\n", 1}),
      disassembly("bad_intel_hex_record", {{"img.hex", ":0401\n"}}, {"--disassemble", "img.hex"},
                  fails("Bad Intel HEX record on line 1 of img.hex")),
      disassembly("bad_srec_checksum", {{"img.s19", "S10A02003EC800000018F9DD\n"}}, {"--disassemble", "img.s19"},
                  fails("Bad checksum on line 1 of img.s19")),
      disassembly("bad_srec_record", {{"img.txt", "S1FF\n"}}, {"--input-format", "srec", "--disassemble", "img.txt"},
                  fails("Bad S-record on line 1 of img.txt")),
      disassembly("address_written_twice", {{"img.hex", ":040100003E0518FCA4\n:040100003E0518FCA4\n"}},
                  {"--disassemble", "img.hex"}, fails("Address $0100 written twice, on line 2 of img.hex")),
      disassembly("intel_hex_past_64k", {{"img.hex", ":020000040001F9\n:040100003E0518FCA4\n"}},
                  {"--disassemble", "img.hex"}, fails("Address $00010103 past $FFFF on line 2 of img.hex")),
      disassembly("zeros_larger_than_the_image", {{"img.bin", std::string(60000, '\0')}}, {"--disassemble", "img.bin"},
                  fails("Image of 60000 bytes is larger than the 59999 bytes tolvar assembles")),
      disassembly("ff_larger_than_the_image", {{"img.bin", std::string(60000, '\xFF')}}, {"--disassemble", "img.bin"},
                  fails("Image of 60000 bytes is larger than the 59999 bytes tolvar assembles")),
      disassembly("binary_past_64k", {{"img.bin", std::string(100, '\0')}},
                  {"--origin", "$FFA0", "--disassemble", "img.bin"},
                  fails("Image of 100 bytes from $FFA0 reaches past $FFFF")),
      disassembly("origin_for_records", {{"img.hex", ":00000001FF\n"}}, {"--origin", "0", "--disassemble", "img.hex"},
                  fails("--origin places a binary image; the records of img.hex carry their addresses")),
      disassembly("missing_image", {}, {"--disassemble", "nosuch.bin"}, fails("Cannot open image file nosuch.bin")),
      disassembly("program_over_its_image", {{"img.bin", sample_image}}, {"--disassemble", "img.bin", "-o", "img.bin"},
                  fails("The source file img.bin is also the image file img.bin")),
      disassembly("label_file_line_unread", {{"img.bin", std::string(1, '\0')}, {"n.sym", "START = $100\n"}},
                  {"--labels", "n.sym", "--disassemble", "img.bin"}, fails("No symbol format reads line 1 of n.sym")),
      disassembly("label_file_bad_name", {{"img.bin", std::string(1, '\0')}, {"n.plain", "@A:B $0100\n"}},
                  {"--labels", "n.plain", "--disassemble", "img.bin"}, fails("Not a label name: @A:B on line 1 of n.plain")),
      // A table whose own DB places other bytes leaves no line for the byte;
      // in the compact build $FF is too big for its "#", and the built-in DB
      // takes the line.
      with_files("no_line_places_the_byte", {{"w.dat", "NOP|00\nDB #|01 #\n"}, {"ff.bin", "\xFF"}},
                 {"-f", "w.dat", "--disassemble", "ff.bin"}, "",
                 fails("No line of the tables places the byte $FF at $0000: DB is taken by an entry that places other "
                       "bytes"),
                 Expected{"// Assembles with:\n//   tolvar16 --extended -f w.dat\n        ORG $0000\n"
                          "        // no entry begins with FF\n        DB $FF                  // 0000: FF\n",
                          "", 0}),
      disassembly("origin_not_an_address", {}, {"--origin", "$10000"},
                  rejects_argument("--origin takes an address from 0 to $FFFF, not $10000")),
      disassembly("unknown_input_format", {}, {"--input-format", "elf"}, rejects_argument("Unknown input format: elf")),
      disassembly("disassemble_without_a_file", {}, {"--disassemble"},
                  rejects_argument("Missing image file name after --disassemble")),
      disassembly("identify_without_a_file", {}, {"--identify"},
                  rejects_argument("Missing image file name after --identify")),
  };
}

// A table that marks the flow: a call, a conditional branch, a return
// and a jump through a register.
const char* const flow_dat =
    "*tolvar: extended\n"
    "NOP|00\n"
    "LD A,#|3E #\n"
    "CALL $|CD $|call\n"
    "JR NZ,$|20 ^| branch \n"
    "RET|C9|return\n"
    "JP (HL)|E9|indirect\n";

// CALL $0108; JR NZ,$0106; RET; JP (HL); a byte the flow never reaches
// (read on, it would be LD A,$3E); LD A,$41; RET; "HI" and a zero.
const std::string flow_image("\xCD\x08\x01\x20\x01\xC9\xE9\x3E\x3E\x41\xC9HI\x00", 14);

// Builds a case on flow_image at $0100 with a table of its own. One body serves both builds
// because only the program name in the opening differs; a body with a byte the compact build
// writes as negative would not fit here. The table can be replaced, so that the same image can be
// read with and without flow marks.
E2ECase flow_case(std::string name, std::vector<CaseFile> files, std::vector<std::string> args, const std::string& body,
                  const std::string& table = flow_dat) {
  files.insert(files.begin(), CaseFile{"f.dat", table});
  files.push_back(CaseFile{"img.bin", flow_image});
  std::vector<std::string> all = {"-f", "f.dat", "--disassemble", "img.bin", "--origin", "$100"};
  all.insert(all.end(), args.begin(), args.end());
  // The shared header constants name t.dat, and the table here is f.dat, so the opening is put
  // together again.
  const std::string opening = "// Assembles with:\n//   ";
  return with_files(std::move(name), std::move(files), std::move(all), "",
                    Expected{opening + "tolvar --extended -f f.dat\n" + body, "", 0},
                    Expected{opening + "tolvar16 --extended -f f.dat\n" + body, "", 0});
}

// Gives r.txt the text of a faulty range file and expects the one message from both builds. No
// origin is passed, so sample_image lies at $0000 to $000E and the ranges used here fall outside
// it; the fault expected is still the one in the range file.
E2ECase ranges_fail(std::string name, const std::string& ranges, const std::string& message) {
  return disassembly(std::move(name), {{"img.bin", sample_image}, {"r.txt", ranges}},
                     {"--ranges", "r.txt", "--disassemble", "img.bin"}, fails(message));
}

// The cases for --entry, --ranges and the two together. The same image is expected in three
// readings: followed from an entry point, read straight through, and divided by ranges. The
// differences between the three bodies are what these cases check.
std::vector<E2ECase> ranges_and_flow() {
  // From $0100 the CALL leads to $0108 and also goes on to $0103. The JR NZ ends at $0105 and adds
  // 1, which gives $0106, and it goes on to the RET as well. RET and JP (HL) end their paths, so
  // nothing arrives at $0107 or at $010B and after. The zero at $010D is therefore a DB here,
  // although the table could read it as NOP.
  const std::string reached =
      "        ORG $0100\n"
      "        CALL @L0108             // 0100: CD 08 01\n"
      "        JR NZ,@L0106            // 0103: 20 01\n"
      "        RET                     // 0105: C9\n"
      "@L0106:\n"
      "        JP (HL)                 // 0106: E9\n"
      "        // not reached from an entry point\n"
      "        DB $3E                  // 0107: 3E\n"
      "@L0108:\n"
      "        LD A,$41                // 0108: 3E 41\n"
      "        RET                     // 010A: C9\n"
      "        // not reached from an entry point\n"
      "        DB $48,$49,$00          // 010B: 48 49 00\n";
  // $0108 is inside an instruction read linearly: no label.
  const std::string linear =
      "        ORG $0100\n"
      "        CALL $0108              // 0100: CD 08 01\n"
      "        JR NZ,@L0106            // 0103: 20 01\n"
      "        RET                     // 0105: C9\n"
      "@L0106:\n"
      "        JP (HL)                 // 0106: E9\n"
      "        LD A,$3E                // 0107: 3E 3E\n"
      "        // no entry begins with 41\n"
      "        DB $41                  // 0109: 41\n"
      "        RET                     // 010A: C9\n"
      "        // no entry begins with any of these 2 bytes\n"
      "        DB $48,$49              // 010B: 48 49\n"
      "        NOP                     // 010D: 00\n";
  // Bytes whose role comes from a range are printed without the "not reached" line, because the
  // range has already said what they are. In a text range 48 49 becomes "HI", while the zero that
  // follows is written as a number in the same DB. With $0107 taken as a byte, reading resumes at
  // $0108, so the CALL's target begins an instruction and gets its label.
  const std::string ranged =
      "        ORG $0100\n"
      "        CALL @L0108             // 0100: CD 08 01\n"
      "        JR NZ,@L0106            // 0103: 20 01\n"
      "        RET                     // 0105: C9\n"
      "@L0106:\n"
      "        JP (HL)                 // 0106: E9\n"
      "        DB $3E                  // 0107: 3E\n"
      "@L0108:\n"
      "        LD A,$41                // 0108: 3E 41\n"
      "        RET                     // 010A: C9\n"
      "        DB \"HI\",$00             // 010B: 48 49 00\n";
  std::string unmarked = flow_dat;
  // Cuts each mark together with its bar, so JP (HL)|E9|indirect becomes JP (HL)|E9. The strings
  // must match flow_dat to the space, as "| branch " does: if one is not found, find() gives npos
  // and erase() throws std::out_of_range.
  for (const char* mark : {"|call", "| branch ", "|return", "|indirect"}) unmarked.erase(unmarked.find(mark), std::string(mark).size());
  // The length is given because the bytes include zeros, which would otherwise end the string
  // after 34 12.
  const std::string words_image("\x34\x12\x00\x01\xAA\xBB\x00", 7);
  // Words are read low byte first: 34 12 is $1234, outside the image and so left a number, and 00
  // 01 is $0100, the image's start, which gets a label. The skipped AA BB become a DS of 2, which
  // keeps the NOP at $0106.
  const std::string words_body =
      "        ORG $0100\n"
      "@L0100:\n"
      "        DW $1234,@L0100         // 0100: 34 12 00 01\n"
      "        DS 2                    // 0104: 2 bytes skipped\n"
      "        NOP                     // 0106: 00\n";
  // Both ends of a range belong to it: $107 to $107 is one byte, and $110 to $120 collides with
  // $120 to $130, while $100 to $10F merely touches $110. Comments, blank lines, extra spaces and
  // a carriage return in a range file are accepted. 256 is $100, so the repeated entries give the
  // same program in whichever order they come. The case with a range and an entry cuts the bare DB
  // $3E out of the ranged body and puts back the one with its reason, since no range covers $0107
  // there.
  return {
      flow_case("flow_from_an_entry", {}, {"--entry", "$100"}, reached),
      flow_case("flow_entries_repeat", {}, {"--entry", "$108", "--entry", "256"}, reached),
      // The same table without its marks: --entry reads the image linearly.
      flow_case("flow_unmarked_reads_linearly", {}, {"--entry", "$100"}, linear, unmarked),
      flow_case("ranges_text_and_bytes", {{"r.txt", "# the message\n$10B $10D text\n  0x107 0x107   bytes # one byte\r\n\n"}},
                {"--ranges", "r.txt"}, ranged),
      // An explicit range wins over the flow; the flow does not enter it.
      flow_case("ranges_with_an_entry", {{"r.txt", "$10B $10D text\n"}}, {"--ranges", "r.txt", "--entry", "$100"},
                ranged.substr(0, ranged.find("        DB $3E")) +
                    "        // not reached from an entry point\n        DB $3E                  // 0107: 3E\n" +
                    ranged.substr(ranged.find("@L0108:"))),
      with_files("ranges_words_and_skip", {{"f.dat", flow_dat}, {"w.bin", words_image}, {"r.txt", "$100 $103 words\n$104 $105 skip\n"}},
                 {"-f", "f.dat", "--ranges", "r.txt", "--disassemble", "w.bin", "--origin", "$100"}, "",
                 Expected{"// Assembles with:\n//   tolvar --extended -f f.dat\n" + words_body, "", 0},
                 Expected{"// Assembles with:\n//   tolvar16 --extended -f f.dat\n" + words_body, "", 0}),
      ranges_fail("range_of_two_words", "$100 $101\n", "A range is START END ROLE on line 1 of r.txt"),
      ranges_fail("range_role_unknown", "# data\n$100 $101 data\n",
                  "Unknown range role data on line 2 of r.txt (code, bytes, words, text or skip)"),
      ranges_fail("range_address_bad", "$100 $10000 bytes\n", "Not an address from 0 to $FFFF: $10000 on line 1 of r.txt"),
      ranges_fail("range_backwards", "$101 $100 bytes\n", "The range ends before it starts on line 1 of r.txt"),
      ranges_fail("range_overlaps", "$100 $10F bytes\n$110 $120 text\n$120 $130 code\n",
                  "The range overlaps the range $0110 $0120 on line 3 of r.txt"),
      disassembly("range_file_missing", {{"img.bin", sample_image}}, {"--ranges", "no.txt", "--disassemble", "img.bin"},
                  fails("Cannot open range file no.txt")),
      disassembly("entry_not_an_address", {}, {"--entry", "start"},
                  rejects_argument("--entry takes an address from 0 to $FFFF, not start")),
      disassembly("ranges_without_a_file", {}, {"--ranges"}, rejects_argument("Missing range file name after --ranges")),
      with_files("flow_mark_unknown", {{"m.dat", "*tolvar: extended\nNOP|00\nJP $|C3 $|leap\n"}, {"img.bin", "\x00"}},
                 {"-f", "m.dat", "--disassemble", "img.bin"}, "",
                 fails("Unknown flow mark leap on line 3 of m.dat (jump, branch, call, return or indirect)")),
  };
}

// -o FILE: the program goes to the file, whole; standard output stays empty.
TEST(Disassembly, OutputFileHoldsTheProgram) {
  for (const char* executable : {full_binary(), compact_binary()}) {
    Invocation run;
    run.executable = executable;
    run.files = {{"t.dat", disasm_dat}, {"img.bin", sample_image}};
    run.args = {"-f", "t.dat", "--disassemble", "img.bin", "--origin", "$100", "-o", "out.asm"};
    // run_process() works in a directory that is removed when it returns, so the output file has
    // to be asked for by name here to be seen at all.
    run.collect = {"out.asm"};
    ProcessResult result = run_process(run);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    // ASSERT, not EXPECT: without the file the optional is empty, and the dereference further down
    // would be undefined. A failure here leaves the test, so the compact build is not tried after
    // a failed full one.
    ASSERT_TRUE(result.collected[0].has_value());
    // One side is made a std::string so that the texts are compared; comparing the two const char*
    // values would compare addresses.
    bool compact = std::string(executable) == compact_binary();
    // The same text that binary_with_origin expects on standard output, so -o may change where the
    // program goes but not a byte of it.
    EXPECT_EQ(*result.collected[0], (compact ? header16 : header) + sample_body);
  }
}

// --identify: the table the image was made for ranks first (13 of 15
// bytes code, both jumps landing, landings enough for 15 bytes: 95.6; the
// other reads one byte and has no jumps: 35.6); a table that cannot be
// loaded is left out.
TEST(Disassembly, IdentifyRanksTheRightTableFirst) {
  // Its two opcodes are 76, which sample_image does not hold, and 3E, which it holds once, at the
  // start. This gives the lower score something to come from.
  const std::string other_dat = "NOP|76\nHALT|3E\n";
  for (const char* executable : {full_binary(), compact_binary()}) {
    Invocation run;
    run.executable = executable;
    // The first entry is a directory, marked by the true. The file broken.dat has an opening line
    // that must not load, and a.dat sorts before b.dat, so output in name order would not pass for
    // a ranking.
    run.files = {{"tabs", "", true}, {"tabs/a.dat", other_dat}, {"tabs/b.dat", disasm_dat},
                 {"tabs/broken.dat", "*tolvar: extended nonsense\n"}, {"img.bin", sample_image}};
    run.args = {"-I", "tabs", "--origin", "$100", "--identify", "img.bin"};
    ProcessResult result = run_process(run);
    EXPECT_EQ(result.status, 0) << result.err;
    // Leaving out the broken table must be silent: a complaint about it on standard error fails
    // the test.
    EXPECT_EQ(result.err, "");
    // Best score first, one decimal, each path with the directory as it was given to -I. Both
    // builds must print the same scores, so a change to the scoring has to be carried into these
    // numbers.
    EXPECT_EQ(result.out, "tabs/b.dat 95.6\ntabs/a.dat 35.6\n");
  }
}

// The parameterised cases need a suite of their own name: the plain tests above already use
// Disassembly, and gtest does not let one suite mix fixture classes.
class DisassemblyCases : public ::testing::TestWithParam<E2ECase> {};

// Each case runs on the full build and then on the compact one, within one test.
TEST_P(DisassemblyCases, ReportsAsExpected) { check_case_on_both(GetParam()); }

// The three lists become one suite. gtest wants parameter names that are unique and made of
// letters, digits and underscores, so a new case needs a name not used in another of the lists.
INSTANTIATE_TEST_SUITE_P(Disassembly, DisassemblyCases, ::testing::ValuesIn(joined({printed_programs(), refused_inputs(), ranges_and_flow()})),
                         CaseName());

}  // namespace
}  // namespace tolvar::e2e
