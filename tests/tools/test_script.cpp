/*
 * Feeds rescomp one faulty script after another and checks that each is refused with status 1, one
 * exact message and no output file. The pixmaps and the folder that the scripts refer to are
 * written once at the start, and the table then pairs each script with its message. The loop
 * compiles them one by one through the fixture, in a single folder, so each round has to clear
 * what could be mistaken for its own result.
 */
#include "RescompRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace fs = std::filesystem;

TEST_F(TRescompRun, ScriptErrorsNameTheLineAndTheCause) {
    Write("p1.pixmap", "palette\n. 000000\npixels\n..\n.z\n");
    Write("p2.pixmap", "palette\n. 000000\npixels\n..\n...\n");
    Write("p3.pixmap", "palette\n. 00000G\n");
    Write("p4.pixmap", "palette\n. 000000\n. FFFFFF\n");
    Write("p5.pixmap", "pixels\n..\n");
    {
        // 257 colours keyed by 257 different letters.
        std::string Big = "palette\n";
        // The keys U+0100 to U+0200 all take two bytes in UTF-8, which the next lines put
        // together: U+0100 becomes C4 80. That gives 257 distinct keys, so the count is at fault
        // and not a repeated key.
        for (char32_t Key = 0x100; Key < 0x100 + 257; ++Key) {
            Big += static_cast<char>(0xC0 | (Key >> 6));
            Big += static_cast<char>(0x80 | (Key & 0x3F));
            Big += " 000000\n";
        }
        Write("p6.pixmap", Big);
    }
    Write("p7.pixmap", "");
    Write("p8.pixmap", "palette\n. 000000\npixels\n" + std::string(32769, '.') + "\n");
    {
        std::string Tall = "palette\n. 000000\npixels\n";
        for (int Row = 0; Row < 32769; ++Row)
            Tall += ".\n";
        Write("p9.pixmap", Tall);
    }
    // A folder can be found but not read as a source, and the scripts that name it expect a
    // message saying so.
    fs::create_directory(Path("folder"));
    // The command runs without changing the working directory, so the messages with this prefix
    // also show that relative names are looked up beside the script.
    const std::string Dir = FDir.string();
    struct TCase {
        std::string Script;
        // It starts with the script's line number. A fault inside a pixmap is reported with two
        // positions, first the script line that uses the pixmap, then the pixmap's own path and
        // line.
        std::string Error; // after "<script>:"
    };
    // Several rows sit just past a limit: 256 for a unit flag that ends at 255, a name of 256
    // bytes, and flags of 33 bits. The repeated "rcdata a" shows that types and names are compared
    // without regard to case, and the lone byte C3 is the start of a UTF-8 sequence that never
    // continues.
    const TCase Cases[] = {
        {"ICON X text \"a\"", "1: unknown resource type 'ICON' (RCDATA, BITMAP or STRING)"},
        {"# comment\n\nRCDATA X\n", "3: expected TYPE NAME SOURCE ..."},
        {"RCDATA X blob y",
         "1: unknown source 'blob' (file, text, resourcestring, hex, packageinfo or pixmap)"},
        {"RCDATA X resourcestring \"a\"",
         "1: a resource of type RCDATA cannot be made from 'resourcestring'"},
        {"STRING X resourcestring", "1: 'resourcestring' takes one argument, not 0"},
        {"STRING 1st resourcestring \"a\"", "1: resource string name '1st' is not an identifier (letters, "
                                            "digits and '_', not starting with a digit)"},
        {"STRING s.Name resourcestring \"a\"", "1: resource string name 's.Name' is not an identifier "
                                               "(letters, digits and '_', not starting with a digit)"},
        {"RCDATA X file missing.bin", "1: cannot open '" + Dir + "/missing.bin'"},
        {"RCDATA X file", "1: 'file' takes one argument, not 0"},
        {"RCDATA X file a b", "1: 'file' takes one argument, not 2"},
        {"STRING X text \"abc", "1: the quoted text has no closing '\"'"},
        {"STRING X text \"a\\q\"", "1: unknown escape \\q"},
        {"STRING X text \"\\u12\"", "1: \\u needs four hexadecimal digits"},
        {"STRING X text \"a\"b", "1: a blank must follow the closing '\"'"},
        {"STRING X text \"\xC3\"", "1: the line is not valid UTF-8"},
        {"STRING X file x.txt", "1: a resource of type STRING cannot be made from 'file'"},
        {"BITMAP X text \"a\"", "1: a resource of type BITMAP cannot be made from 'text'"},
        {"RCDATA X pixmap p1.pixmap", "1: a resource of type RCDATA cannot be made from 'pixmap'"},
        {"RCDATA X hex 0G", "1: '0G' is not a hexadecimal byte"},
        {"RCDATA X hex 12 3", "1: hex needs an even number of hexadecimal digits"},
        {"RCDATA A text \"x\"\nrcdata a hex 00", "2: RCDATA A is already defined on line 1"},
        {"RCDATA P packageinfo requires=a.bpl", "1: packageinfo needs flags="},
        {"RCDATA P packageinfo flags=0x1FFFFFFFF", "1: flags '0x1FFFFFFFF' are not a 32-bit number"},
        {"RCDATA P packageinfo flags=1 flags=2", "1: packageinfo key 'flags' is given twice"},
        {"RCDATA P packageinfo flags=1 colour=red",
         "1: unknown packageinfo key 'colour' (flags, requires, contains)"},
        {"RCDATA P packageinfo flags=1 contains=A,,B", "1: an empty unit name in the list"},
        {"RCDATA P packageinfo flags=1 requires=a.bpl,", "1: an empty package name in the list"},
        {"RCDATA P packageinfo flags=1 contains=A:strong",
         "1: unknown unit flag 'strong' of unit A (main, package, weak, orgweak, implicit or a number)"},
        {"RCDATA P packageinfo flags=1 contains=A:256",
         "1: flags '256' of unit A are not a number from 0 to 255"},
        {"RCDATA P packageinfo flags=1 contains=" + std::string(256, 'U'),
         "1: unit name '" + std::string(256, 'U') + "' is longer than 255 bytes"},
        {"BITMAP B pixmap none.pixmap", "1: cannot open '" + Dir + "/none.pixmap'"},
        {"BITMAP B pixmap p1.pixmap",
         "1: " + Dir + "/p1.pixmap:5: pixel character 'z' is not in the palette"},
        {"BITMAP B pixmap p2.pixmap", "1: " + Dir + "/p2.pixmap:5: the row has 3 pixels, the first row 2"},
        {"BITMAP B pixmap p3.pixmap",
         "1: " + Dir + "/p3.pixmap:2: colour '00000G' is not six hexadecimal digits RRGGBB"},
        {"BITMAP B pixmap p4.pixmap",
         "1: " + Dir + "/p4.pixmap:3: pixel character '.' is already in the palette"},
        {"BITMAP B pixmap p5.pixmap",
         "1: " + Dir + "/p5.pixmap:1: 'pixels' must follow the palette, and only once"},
        {"BITMAP B pixmap p6.pixmap", "1: " + Dir + "/p6.pixmap:258: the palette has more than 256 colours"},
        {"BITMAP B pixmap p7.pixmap", "1: " + Dir + "/p7.pixmap:1: the file is empty"},
        {"BITMAP B pixmap p8.pixmap",
         "1: " + Dir + "/p8.pixmap:4: the row has 32769 pixels, more than the 32768 a bitmap may be wide"},
        {"BITMAP B pixmap p9.pixmap",
         "1: " + Dir + "/p9.pixmap:32772: the pixmap has more than 32768 rows, the most a bitmap may have"},
        {"RCDATA \"\" text \"x\"", "1: an empty resource name"},
        {"RCDATA X file folder", "1: cannot open '" + Dir + "/folder': it is a folder"},
        {"RCDATA X file /dev/null", "1: cannot open '/dev/null': it is not a regular file"},
        {"BITMAP B pixmap folder", "1: cannot open '" + Dir + "/folder': it is a folder"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Script);
        // Without this, a file from an earlier round would be blamed on this one. Removing a file
        // that does not exist is no error.
        fs::remove(Path("res.cpp"));
        EXPECT_EQ(Compile(C.Script), 1);
        // The whole of the error output is compared, so a second message or any other text would
        // fail the test. Each run overwrites "err", so nothing is carried over from the round
        // before.
        EXPECT_EQ(Read("err"), Path("res.rc").string() + ":" + C.Error + "\n");
        // A refused script must leave no output, or a build could go on to compile a partial file.
        EXPECT_FALSE(fs::exists(Path("res.cpp")));
    }
}

} // namespace
