// The Touchstone reader on files written out here: each accepted form with the points it must
// give, each refusal with its exact message, and the same files fed a byte at a time.

#include "touchstone/reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace velunor::touchstone;

// Runs small Touchstone texts through the reader and compares what comes out with values and
// messages written by hand. Each row of the accepted and refused tables goes through twice, whole
// by parse and a byte at a time by Reader's feed and finish, so the outcome cannot hang on where
// the input is cut. Later tests take a parsed file on to the interpolated reflection, the
// impedance and the wording of frequencies. The last groups read real files through readFile, with
// a fixture that removes what it wrote, and check the messages for files that cannot be opened and
// for frequencies just outside the range.
struct Accepted
{
    const char *label;
    // The name takes part in the result: it comes back as the file's name, it opens each refusal,
    // and an extension such as .s2p tells the reader how many ports to expect.
    const char *name;
    // A std::string, so that a row can be put together at run time, like the one with 300 letters
    // after [End].
    std::string bytes;
    // The points kept, not those written: three lines at 1, 2 and 2 MHz count as 2 here, since a
    // repeated frequency replaces the point before it.
    std::size_t points;
    // In a version 2.0 file [Reference] wins over the R of the option line: the row with R 50 and
    // [Reference] 75 expects 75.
    double referenceOhm;
    // The last point: frequency in MHz and S, worked out by hand.
    double lastMHz;
    double re;
    double im;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Accepted. Without it a failure would show the struct as raw bytes instead of its label.
void PrintTo(const Accepted &c, std::ostream *out)
{
    *out << c.label;
}

// Ties both ways of feeding to one table: a row added to acceptedFiles is tested whole and byte by
// byte with no further code.
class AcceptedFile : public ::testing::TestWithParam<Accepted>
{
};

// Only the last point's values are compared, so a row must let its rule show there. In the first
// row "2 0.25 180" read with the defaults is 2 GHz, thus 2000 MHz, and 0.25 at 180 degrees, thus
// −0.25. In the row with two option lines the last point follows the second one: were that line
// obeyed, its GHz would turn the expected 2 MHz into 2000.
const Accepted acceptedFiles[] = {
    {"defaults GHz S MA R 50", "a.s1p", "#\n1 0.5 0\n2 0.25 180\n", 2, 50, 2000, -0.25, 0},
    {"no option line at all", "a.s1p", "1 0.5 0\n", 1, 50, 1000, 0.5, 0},
    {"options in another order and case", "a.s1p", "# ri r 75 mhz s\n3 0.1 -0.2\n", 1, 75, 3, 0.1,
        -0.2},
    {"Hz", "a.s1p", "# HZ S RI\n3500000 0.1 0.2\n", 1, 50, 3.5, 0.1, 0.2},
    {"kHz", "a.s1p", "# kHz S RI\n3500 0.1 0.2\n", 1, 50, 3.5, 0.1, 0.2},
    {"GHz", "a.s1p", "# GHz S RI\n0.0035 0.1 0.2\n", 1, 50, 3.5, 0.1, 0.2},
    {"MA in degrees", "a.s1p", "# MHz S MA\n1 2 90\n", 1, 50, 1, 2 * std::cos(M_PI / 2), 2},
    {"DB: 20 log10 |S|", "a.s1p", "# MHz S DB\n1 -20 180\n", 1, 50, 1, -0.1, 0.1 * std::sin(M_PI)},
    // z = 1 + 1j normalised: S = (z − 1)/(z + 1) = j/(2 + j) = (1 + 2j)/5.
    {"Z normalised to R", "a.z1p", "# MHz Z RI R 75\n1 1 1\n", 1, 75, 1, 0.2, 0.4},
    // y = 0.5: S = (1 − y)/(1 + y) = 1/3.
    {"Y normalised to R", "a.y1p", "# MHz Y RI R 50\n1 0.5 0\n", 1, 50, 1, 1.0 / 3, 0},
    {"comments, blank lines and CRLF", "a.s1p",
        "! VNA export\r\n\r\n# MHz S RI R 50 ! options\r\n  \r\n1 0.1 0.2 ! first\r\n! gap\r\n2 "
        "0.3 0.4\r\n",
        2, 50, 2, 0.3, 0.4},
    {"a byte order mark", "a.s1p", "\xEF\xBB\xBF# MHz S RI\n1 0.1 0.2\n", 1, 50, 1, 0.1, 0.2},
    {"8-bit comments", "a.s1p", "! misura \xE8 \xB0 \xFF\xFE\n# MHz S RI\n1 0.1 0.2 !\xE0\n", 1, 50,
        1, 0.1, 0.2},
    {"a point split over lines", "a.s1p", "# MHz S RI\n1\n0.1 ! re\n0.2\n2 0.3\n 0.4\n", 2, 50, 2,
        0.3, 0.4},
    {"numbers as strtod writes them", "a.s1p", "# MHz S RI\n+1. .5e-1 -2E-1\n0x10 0x1p-2 -0\n", 2,
        50, 16, 0.25, 0},
    {"a number too small reads as zero", "a.s1p", "# MHz S RI\n1 1e-400 0.5\n", 1, 50, 1, 0, 0.5},
    {"only the first option line counts", "a.s1p",
        "# MHz S RI\n1 0.1 0.2\n# GHz Z MA R 10\n2 "
        "0.3 0.4\n",
        2, 50, 2, 0.3, 0.4},
    // Data before any option line is read with the defaults; an option line after it is a later
    // one. (Found by the fuzz target: the unit changed under a point half read.)
    {"an option line after the data", "a.s1p", "1 1 0\n2\n# MHz S RI R 75\n 0.5 0\n", 2, 50, 2000,
        0.5, 0},
    {"no final line end", "a.s1p", "# MHz S RI\n1 0.1 0.2", 1, 50, 1, 0.1, 0.2},
    {"a zero frequency", "a.s1p", "# MHz S RI\n0 0.1 0.2\n1 0.3 0.4\n", 2, 50, 1, 0.3, 0.4},
    {"version 2.0", "a.ts",
        "! v2\n[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 1\n[Number of Frequencies] "
        "2\n[Reference] 75\n[Network Data]\n1 0.1 0.2\n2 0.3 0.4\n[End]\n",
        2, 75, 2, 0.3, 0.4},
    {"version 2.0, keywords in any case, [Reference] on the next line", "a.ts",
        "[VERSION] 2.0\n# mhz s ri\n[number of ports] 1\n[Number of Frequencies] 1\n[Reference]\n "
        "60\n[Matrix Format] Full\n[Begin Information]\nanything [at all] 1 2\n[End "
        "Information]\n[Network Data]\n1 0.1 0.2\n[End]\ngarbage after the end\n",
        1, 60, 1, 0.1, 0.2},
    // Version 2.0 writes Z in ohms: Z = 75 + 75j against R = 75 is z = 1 + 1j.
    {"version 2.0 Z in ohms", "a.ts",
        "[Version] 2.0\n# MHz Z RI R 75\n[Number of Ports] 1\n[Number of Frequencies] "
        "1\n[Network Data]\n1 75 75\n[End]\n",
        1, 75, 1, 0.2, 0.4},
    // Y = 0.01 S against R = 50 is y = 0.5.
    {"version 2.0 Y in siemens", "a.ts",
        "[Version] 2.0\n# MHz Y RI R 50\n[Number of Ports] 1\n[Number of Frequencies] "
        "1\n[Network Data]\n1 0.01 0\n[End]\n",
        1, 50, 1, 1.0 / 3, 0},
    {"a name that does not say the ports", "misura.txt", "# MHz S RI\n1 0.1 0.2\n", 1, 50, 1, 0.1,
        0.2},
    // Two segments of a sweep that meet at 2 MHz: the later point is kept (neither the earlier
    // 0.3 + 0.4j nor the mean 0.4 + 0.5j).
    {"a repeated frequency keeps the later point", "a.s1p",
        "# MHz S RI\n1 0.1 0.2\n2 0.3 0.4\n2 0.5 0.6\n", 2, 50, 2, 0.5, 0.6},
    {"a frequency repeated in Hz", "a.s1p",
        "# Hz S RI\n1000000 0.1 0.2\n2000000 0.3 0.4\n2e6 0.5 0.6\n3000000 0.7 0.8\n", 3, 50, 3,
        0.7, 0.8},
    // [Number of Frequencies] counts the points as written, the repeated one too.
    {"version 2.0, a repeated frequency counted as written", "a.ts",
        "[Version] 2.0\n# MHz S RI\n[Number of Ports] 1\n[Number of Frequencies] 3\n[Network "
        "Data]\n1 0.1 0.2\n2 0.3 0.4\n2 0.5 0.6\n[End]\n",
        2, 50, 2, 0.5, 0.6},
    {"version 2.0, a word of 300 letters after [End]", "a.ts",
        "[Version] 2.0\n# MHz S RI\n[Number of Ports] 1\n[Number of Frequencies] 1\n[Network "
        "Data]\n1 0.1 0.2\n[End]\n"
            + std::string(300, 'x') + " notes\n",
        1, 50, 1, 0.1, 0.2},
    // As the format's published examples are shipped: complete data, no [End].
    {"version 2.0 without [End]", "a.ts",
        "[Version] 2.0\n# MHz S RI\n[Number of Ports] 1\n[Number of Frequencies] 2\n[Network "
        "Data]\n1 0.1 0.2\n2 0.3 0.4\n",
        2, 50, 2, 0.3, 0.4},
    {"version 2.0 without [End] or a last line end", "a.ts",
        "[Version] 2.0\n# MHz S RI\n[Number of Ports] 1\n[Number of Frequencies] 1\n[Network "
        "Data]\n1 0.1 0.2",
        1, 50, 1, 0.1, 0.2},
};

// The comparison shared by both ways of feeding. A fatal assertion leaves only this function, not
// the test that called it, so the callers do nothing after it.
void expectPoints(const ReadResult &result, const Accepted &c)
{
    // Fatal, because the next line dereferences the file; the reader's message is printed to say
    // why a row was refused.
    ASSERT_TRUE(result.file) << result.message;
    const OnePort &file = *result.file;
    EXPECT_EQ(file.points.size(), c.points);
    EXPECT_EQ(file.referenceOhm, c.referenceOhm);
    EXPECT_EQ(file.name, c.name);
    // Allows a few units in the last place, because the frequency has been through a change of
    // unit: 0.0035 GHz has to arrive as 3.5 MHz. The highest frequency is also the last point's,
    // since a file's frequencies may not go down.
    EXPECT_DOUBLE_EQ(file.highestMHz(), c.lastMHz);
    // The tolerance covers the rounding of angles, decibels and normalised impedances: a magnitude
    // of 2 at 90 degrees has a real part near 1e-16, not an exact zero.
    EXPECT_NEAR(file.points.back().reflection.re, c.re, 1e-15);
    EXPECT_NEAR(file.points.back().reflection.im, c.im, 1e-15);
}

TEST_P(AcceptedFile, GivesItsPoints)
{
    const Accepted &c = GetParam();
    expectPoints(parse(c.name, c.bytes), c);
}

TEST_P(AcceptedFile, GivesTheSamePointsFedAByteAtATime)
{
    const Accepted &c = GetParam();
    Reader reader {c.name};
    // One byte per call puts a cut at each possible place: inside the byte order mark, between CR
    // and LF, within a number or a keyword. The view points at the loop variable, so the reader
    // has to take over the byte before feed returns.
    for (char byte : c.bytes)
        reader.feed(std::string_view(&byte, 1));
    // Only finish tells the reader that no more bytes will come. The rows without a final line end
    // depend on it, as their last number could still have grown until then.
    expectPoints(reader.finish(), c);
}

// No name generator is given, so the tests are numbered by their place in the table. A row put in
// the middle renumbers those after it; the label in the report is what identifies a row.
INSTANTIATE_TEST_SUITE_P(Touchstone, AcceptedFile, ::testing::ValuesIn(acceptedFiles));

struct Refused
{
    const char *label;
    const char *name;
    // Two rows hold NUL bytes and pass their length, 6 and 20, to the constructor. Without it the
    // string would end at the first NUL and the row would test something else. The length has to
    // follow any change to such a literal.
    std::string bytes;
    // The whole message is compared, line number included. Lines count from 1, and comments and
    // blank lines count too.
    const char *message;
};

void PrintTo(const Refused &c, std::ostream *out)
{
    *out << c.label;
}

class RefusedFile : public ::testing::TestWithParam<Refused>
{
};

const Refused refusedFiles[] = {
    {"an empty file", "antenna.s1p", "", "antenna.s1p: riga 1: il file è vuoto"},
    {"comments only", "antenna.s1p", "! nothing\n# MHz S RI\n\n",
        "antenna.s1p: riga 3: il file non contiene alcun punto"},
    {"a truncated last line", "antenna.s1p", "# MHz S RI\n1 0.1 0.2\n2 0.3\n",
        "antenna.s1p: riga 3: attesi 3 numeri, trovati 2"},
    {"a truncated line inside", "antenna.s1p",
        "! a\n! b\n# MHz S RI\n1 0.1 0.2\n2 0.3\n3 0.5 0.6\n",
        "antenna.s1p: riga 5: attesi 3 numeri, trovati 2"},
    {"too many numbers on a line", "antenna.s1p", "# MHz S RI\n1 0.1 0.2 0.3\n",
        "antenna.s1p: riga 2: attesi 3 numeri, trovati 4"},
    {"text in a number", "antenna.s1p", "# MHz S RI\n1 0.1 0.2\n2 0,3 0.4\n",
        "antenna.s1p: riga 3: «0,3» non è un numero"},
    {"a word in a number", "antenna.s1p", "# MHz S RI\n1 abc 0.2\n",
        "antenna.s1p: riga 2: «abc» non è un numero"},
    {"a sign twice", "antenna.s1p", "# MHz S RI\n1 +-1 0.2\n",
        "antenna.s1p: riga 2: «+-1» non è un numero"},
    {"a number beyond a double", "antenna.s1p", "# MHz S RI\n1 1e999 0.2\n",
        "antenna.s1p: riga 2: «1e999» è fuori dall'intervallo dei numeri calcolabili"},
    {"not a finite number", "antenna.s1p", "# MHz S RI\n1 nan 0.2\n",
        "antenna.s1p: riga 2: «nan» non è un numero finito"},
    {"decreasing frequencies", "antenna.s1p", "# MHz S RI\n1 0.1 0.2\n\n0.5 0.1 0.2\n",
        "antenna.s1p: riga 4: la frequenza 0.5 è minore della precedente, 1 (riga 2): le "
        "frequenze non possono scendere"},
    {"a frequency that goes down after a repeated one", "antenna.s1p",
        "# MHz S RI\n1 0.1 0.2\n2 0.1 0.2\n2 0.3 0.4\n1.5 0.1 0.2\n",
        "antenna.s1p: riga 5: la frequenza 1.5 è minore della precedente, 2 (riga 4): le "
        "frequenze non possono scendere"},
    // 1e306 GHz is 1e309 MHz, beyond a double: never kept as infinity.
    {"a frequency beyond a double once in MHz", "antenna.s1p", "# GHz S RI\n1 0 0\n1e306 0 0\n",
        "antenna.s1p: riga 3: la frequenza «1e306» GHz è fuori dall'intervallo dei numeri "
        "calcolabili"},
    {"a negative frequency", "antenna.s1p", "# MHz S RI\n-1 0.1 0.2\n",
        "antenna.s1p: riga 2: la frequenza «-1» è negativa"},
    {"a 2-port file by its name", "filtro.s2p", "! f\n# GHz S RI R 50\n1 0 0 1 0 1 0 0 0\n",
        "filtro.s2p: riga 2: il file ha 2 porte: si leggono soltanto file a una porta, come i "
        ".s1p"},
    {"a 2-port file named .s1p", "filtro.s1p", "# GHz S RI R 50\n1 0 0 1 0 1 0 0 0\n",
        "filtro.s1p: riga 2: attesi 3 numeri, trovati 9"},
    {"a 4-port file without option line", "x.S4P", "1 0 0\n",
        "x.S4P: riga 1: il file ha 4 porte: si leggono soltanto file a una porta, come i .s1p"},
    {"a 2-port version 2.0 file", "filtro.ts", "[Version] 2.0\n# GHz S RI\n[Number of Ports] 2\n",
        "filtro.ts: riga 3: il file ha 2 porte: si leggono soltanto file a una porta, come i .s1p"},
    {"an unknown option", "antenna.s1p", "# MHz S XY\n1 0 0\n",
        "antenna.s1p: riga 1: «XY» non è un'opzione: la riga # prende un'unità (Hz, kHz, MHz, "
        "GHz), un parametro (S, Y, Z), un formato (RI, MA, DB) e R con la resistenza di "
        "riferimento"},
    {"R given twice", "antenna.s1p", "# MHz S RI R 50 R 75\n1 0 0\n",
        "antenna.s1p: riga 1: la riga # dà due volte la resistenza di riferimento R (di nuovo "
        "con «R»): ogni opzione si scrive una volta sola"},
    {"two units", "antenna.s1p", "! VNA\n# MHz S RI ghz\n1 0 0\n",
        "antenna.s1p: riga 2: la riga # dà due volte l'unità (di nuovo con «ghz»): ogni opzione "
        "si scrive una volta sola"},
    {"two parameters", "antenna.s1p", "# S MHz Z RI\n1 0 0\n",
        "antenna.s1p: riga 1: la riga # dà due volte il parametro (di nuovo con «Z»): ogni "
        "opzione si scrive una volta sola"},
    {"the same format twice", "antenna.s1p", "# RI MHz S RI\n1 0 0\n",
        "antenna.s1p: riga 1: la riga # dà due volte il formato (di nuovo con «RI»): ogni opzione "
        "si scrive una volta sola"},
    {"a two-port parameter", "antenna.s1p", "# MHz H RI\n1 0 0\n",
        "antenna.s1p: riga 1: i parametri «H» valgono solo per i file a due porte"},
    {"R without its resistance", "antenna.s1p", "# MHz S RI R\n1 0 0\n",
        "antenna.s1p: riga 1: dopo R manca la resistenza di riferimento in ohm"},
    {"a zero reference", "antenna.s1p", "# MHz S RI R 0\n1 0 0\n",
        "antenna.s1p: riga 1: la resistenza di riferimento deve essere maggiore di zero"},
    {"a keyword in a 1.x file", "antenna.s1p", "# MHz S RI\n[Network Data]\n1 0 0\n",
        "antenna.s1p: riga 2: la parola chiave «[Network Data]» vale solo nei file Touchstone 2.0, "
        "che cominciano con [Version] 2.0"},
    {"UTF-16", "antenna.s1p", std::string("\xFF\xFE#\0 \0", 6),
        "antenna.s1p: riga 1: il file è scritto in UTF-16: si leggono file in UTF-8 o ASCII"},
    {"a NUL byte in a number", "antenna.s1p", std::string("# MHz S RI\n1 0\0.1 0\n", 20),
        "antenna.s1p: riga 2: «0?.1» non è un numero"},
    {"a version not read", "a.ts", "[Version] 3.0\n",
        "a.ts: riga 1: versione «3.0» non letta: si leggono i file Touchstone 1.x e 2.0"},
    {"a version without value", "a.ts", "[Version]\n",
        "a.ts: riga 1: manca il valore di [version]"},
    {"frequencies counted wrong", "a.ts",
        "[Version] 2.0\n# MHz S RI\n[Number of Ports] 1\n[Number of Frequencies] 3\n[Network "
        "Data]\n1 0 0\n2 0 0\n[End]\n",
        "a.ts: riga 4: [Number of Frequencies] dichiara 3 punti, il file ne ha 2"},
    {"more points than counted", "a.ts",
        "[Version] 2.0\n# MHz S RI\n[Number of Ports] 1\n[Number of Frequencies] 1\n[Network "
        "Data]\n1 0 0\n2 0 0\n[End]\n",
        "a.ts: riga 7: più punti dei 1 dichiarati in [Number of Frequencies] alla riga 4"},
    {"no [Number of Frequencies]", "a.ts",
        "[Version] 2.0\n[Number of Ports] 1\n[Network Data]\n1 0 0\n[End]\n",
        "a.ts: riga 3: manca [Number of Frequencies] prima di [Network Data]"},
    {"no [Number of Ports]", "a.ts", "[Version] 2.0\n[Network Data]\n1 0 0\n[End]\n",
        "a.ts: riga 2: manca [Number of Ports] prima di [Network Data]"},
    {"no [End] and a point short of the count", "a.ts",
        "[Version] 2.0\n[Number of Ports] 1\n[Number of Frequencies] 2\n[Network Data]\n1 0 "
        "0\n",
        "a.ts: riga 3: [Number of Frequencies] dichiara 2 punti, il file ne ha 1"},
    {"no [End] and a point cut short", "a.ts",
        "[Version] 2.0\n[Number of Ports] 1\n[Number of Frequencies] 1\n[Network Data]\n1 0\n",
        "a.ts: riga 5: attesi 3 numeri, trovati 2"},
    {"data after [End]", "a.ts",
        "[Version] 2.0\n[Number of Ports] 1\n[Number of Frequencies] 1\n[Network Data]\n1 0 "
        "0\n[End]\n! more\n2 0 0\n",
        "a.ts: riga 8: «2» dopo [End] (riga 6): i dati finiscono a [End]"},
    {"a number of 300 digits after [End]", "a.ts",
        "[Version] 2.0\n[Number of Ports] 1\n[Number of Frequencies] 1\n[Network Data]\n1 0 "
        "0\n[End]\n"
            + std::string(300, '7') + "\n",
        "a.ts: riga 7: un elemento più lungo di 256 caratteri: "
        "«77777777777777777777777777777777…»"},
    {"a number after [End] in the middle of text", "a.ts",
        "[Version] 2.0\n[Number of Ports] 1\n[Number of Frequencies] 1\n[Network Data]\n1 0 "
        "0\n[End]\nnote -.5\n",
        "a.ts: riga 7: «-.5» dopo [End] (riga 6): i dati finiscono a [End]"},
    {"data before [Network Data]", "a.ts", "[Version] 2.0\n[Number of Ports] 1\n1 0 0\n",
        "a.ts: riga 3: «1» prima di [Network Data]: i dati cominciano dopo di essa"},
    {"an unclosed keyword", "a.ts", "[Version 2.0\n",
        "a.ts: riga 1: la parola chiave «[Version 2.0» non è chiusa da \"]\""},
    {"an open circuit in Z", "antenna.z1p", "# MHz Z RI\n1 -1 0\n",
        "antenna.z1p: riga 2: il punto non dà un coefficiente di riflessione finito"},
};

TEST_P(RefusedFile, SaysWhy)
{
    const Refused &c = GetParam();
    const ReadResult result = parse(c.name, c.bytes);
    EXPECT_FALSE(result.file);
    EXPECT_EQ(result.message, c.message);
}

// Guards the line numbers and the quoted words in the messages, which the reader has to carry over
// from one call to the next.
TEST_P(RefusedFile, SaysTheSameFedAByteAtATime)
{
    const Refused &c = GetParam();
    Reader reader {c.name};
    for (char byte : c.bytes)
        reader.feed(std::string_view(&byte, 1));
    const ReadResult result = reader.finish();
    EXPECT_FALSE(result.file);
    EXPECT_EQ(result.message, c.message);
}

INSTANTIATE_TEST_SUITE_P(Touchstone, RefusedFile, ::testing::ValuesIn(refusedFiles));

// A file of three points: S = 0 at 1 MHz, S = 0.5 at 2 MHz, S = 0.5j at 4 MHz.
OnePort threePoints()
{
    ReadResult read = parse("antenna.s1p", "# MHz S RI R 50\n1 0 0\n2 0.5 0\n4 0 0.5\n");
    // The file is a member of a local, which a plain return would copy; the move hands over its
    // points instead.
    return std::move(*read.file);
}

struct Interpolated
{
    double fMHz;
    double reS;
    double imS;
    double reZ; // R(1 + S)/(1 − S), worked out by hand
    double imZ;
};

class Interpolation : public ::testing::TestWithParam<Interpolated>
{
};

// Interpolating S or Z gives different answers, and the rows tell them apart. At 1.5 MHz S is
// halfway between 0 and 0.5, thus 0.25, and Z is 83.3 ohm; halfway between the impedances 50 and
// 150 would be 100. At 3 MHz the rule gives 70 + 40j, where the mean of the impedances would be 90
// + 20j.
TEST_P(Interpolation, IsLinearInSThenZFollows)
{
    const OnePort file = threePoints();
    const Interpolated c = GetParam();
    const velunor::calc::Complex s = reflectionAt(file, c.fMHz);
    EXPECT_NEAR(s.re, c.reS, 1e-15);
    EXPECT_NEAR(s.im, c.imS, 1e-15);
    const ImpedanceOrMessage z = impedanceOrMessage(file, c.fMHz);
    // The impedance means something only when ok is set, so the test stops here otherwise and
    // prints the message.
    ASSERT_TRUE(z.ok) << z.message;
    // Looser than for S because the values are larger: near 150 neighbouring doubles already lie
    // about 3e-14 apart, so 1e-15 would demand exact equality.
    EXPECT_NEAR(z.impedance.re, c.reZ, 1e-12);
    EXPECT_NEAR(z.impedance.im, c.imZ, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Touchstone, Interpolation,
    ::testing::Values(Interpolated {1, 0, 0, 50, 0}, // at a point: 50 Ω
        Interpolated {2, 0.5, 0, 150, 0}, // 50·1.5/0.5
        Interpolated {1.5, 0.25, 0, 250.0 / 3, 0}, // 50·1.25/0.75
        // S = 0.25 + 0.25j: Z = 50(1.25 + 0.25j)/(0.75 − 0.25j) = 50(0.875 + 0.5j)/0.625
        Interpolated {3, 0.25, 0.25, 70, 40},
        // S = 0.5j: Z = 50(1 + 0.5j)/(1 − 0.5j) = 50(0.6 + 0.8j)
        Interpolated {4, 0, 0.5, 30, 40}));

// A plain TEST may share the name Interpolation because the parameterised cases are registered
// with their prefix, as Touchstone/Interpolation. A filter on "Interpolation.*" therefore runs
// only the plain ones.
TEST(Interpolation, OutsideTheRangeGivesTheRange)
{
    const OnePort file = threePoints();
    EXPECT_EQ(impedanceOrMessage(file, 5).message,
        "antenna.s1p: la frequenza 5 MHz è fuori dall'intervallo del file, da 1 a 4 MHz");
    // The frequency and the range each choose their own unit: 0.5 MHz reads as 500 kHz beside a
    // range in MHz.
    EXPECT_EQ(impedanceOrMessage(file, 0.5).message,
        "antenna.s1p: la frequenza 500 kHz è fuori dall'intervallo del file, da 1 a 4 MHz");
    // NaN compares false with both ends of the range, so a check that only asks whether f is below
    // or above it would let NaN through to the interpolation.
    EXPECT_FALSE(impedanceOrMessage(file, std::nan("")).ok);
}

TEST(Interpolation, AGigahertzRangeInGigahertz)
{
    // A W-band file in GHz: 75 GHz, and 110 GHz that reads back in MHz as 109999.999992.
    const ReadResult read = parse("measured.s1p", "# GHz S RI\n75 0 0\n109.999999992 0 0\n");
    ASSERT_TRUE(read.file);
    // At six digits the upper edge, 109.999999992, reads as 110. The range stays in GHz although
    // the frequency asked for is shown in MHz.
    EXPECT_EQ(impedanceOrMessage(*read.file, 3.7).message,
        "measured.s1p: la frequenza 3.7 MHz è fuori dall'intervallo del file, da 75 a 110 GHz");
}

struct Shown
{
    double lowMHz;
    double highMHz;
    const char *frequency; ///< frequencyText(highMHz)
    const char *range; ///< rangeText(lowMHz, highMHz, " a ")
};

void PrintTo(const Shown &c, std::ostream *os)
{
    *os << c.range;
}

class FrequencyTexts : public ::testing::TestWithParam<Shown>
{
};

// The upper edge sets the unit for both ends of a range, so 1 to 999.9999999 MHz reads "0.001 a 1
// GHz". The unit is settled after rounding to six digits, otherwise that upper edge would read
// "1000 MHz". Zeros at the end are dropped, and below 1 Hz the unit stays Hz.
TEST_P(FrequencyTexts, UnitBySizeSixDigits)
{
    const Shown &c = GetParam();
    EXPECT_EQ(frequencyText(c.highMHz), c.frequency);
    EXPECT_EQ(rangeText(c.lowMHz, c.highMHz, " a "), c.range);
}

INSTANTIATE_TEST_SUITE_P(Touchstone, FrequencyTexts,
    ::testing::Values(Shown {3.5, 4, "4 MHz", "3.5 a 4 MHz"},
        Shown {75000, 109999.999992, "110 GHz", "75 a 110 GHz"},
        Shown {0.1, 0.9, "900 kHz", "100 a 900 kHz"}, Shown {0, 1.5e-4, "150 Hz", "0 a 150 Hz"},
        Shown {1, 999.9999999, "1 GHz", "0.001 a 1 GHz"}, // rounds up into the next unit
        Shown {1, 123.4567891, "123.457 MHz", "1 a 123.457 MHz"},
        Shown {2400, 2483.5, "2.4835 GHz", "2.4 a 2.4835 GHz"},
        Shown {1e-7, 5e-7, "0.5 Hz", "0.1 a 0.5 Hz"}));

// Zero and negative values have no size to choose a unit by. Held against the units' lower limits
// they would fall through to the smallest one, so MHz is the fixed answer.
TEST(FrequencyTexts, ZeroInMegahertz)
{
    EXPECT_EQ(frequencyText(0), "0 MHz");
    EXPECT_EQ(frequencyText(-5), "-5 MHz");
}

TEST(Interpolation, AnOpenCircuitHasNoImpedance)
{
    // S = 1 makes the denominator of R(1 + S)/(1 − S) zero. The file itself is still accepted,
    // since S is finite; it is the impedance at that one point that is refused.
    const ReadResult read = parse("open.s1p", "# MHz S RI\n1 1 0\n2 0 0\n");
    ASSERT_TRUE(read.file);
    EXPECT_EQ(impedanceOrMessage(*read.file, 1).message,
        "open.s1p: a 1 MHz il file dà un circuito aperto (S = 1): l'impedenza è infinita");
    // Halfway to the next point S is 0.5, which gives 150 ohm: an open circuit at one point does
    // not spoil its neighbours.
    EXPECT_TRUE(impedanceOrMessage(*read.file, 1.5).ok);
}

// A file on disk: the reader takes it in blocks; a line of 200 MB is never held whole.
class FileOnDisk : public ::testing::Test
{
protected:
    // The process number keeps test processes that run side by side off each other's files. It
    // becomes part of the file name, so the expected messages have to build it in again. This only
    // makes the path; nothing is created or noted for removal.
    std::filesystem::path path(const char *name)
    {
        return std::filesystem::temp_directory_path()
            / (std::string("velunor-touchstone-") + std::to_string(::getpid()) + "-" + name);
    }
    // Writes head, then count copies of fill, then tail, and notes the path for removal. It
    // returns nothing because ASSERT_NE can only be used in a void function.
    void write(const std::filesystem::path &p, const std::string &head, char fill,
        std::size_t count, const std::string &tail)
    {
        std::FILE *f = std::fopen(p.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(head.data(), 1, head.size(), f);
        // One block of 1 MiB is written over and over, so the test itself never holds the 200 MB
        // either.
        const std::string block(1 << 20, fill);
        for (std::size_t left = count; left > 0;) {
            // The last round writes what is left when count is not a multiple of the block. With
            // twoHundredMB there are exactly 200 full blocks and left ends at 0.
            const std::size_t n = left < block.size() ? left : block.size();
            std::fwrite(block.data(), 1, n, f);
            left -= n;
        }
        std::fwrite(tail.data(), 1, tail.size(), f);
        std::fclose(f);
        m_written.push_back(p);
    }
    // GoogleTest calls this after a fatal failure in the test body too, so a file of 200 MB does
    // not stay behind when an assertion stops the test.
    void TearDown() override
    {
        // remove also takes an empty directory, which the folder test relies on.
        for (const auto &p : m_written)
            std::filesystem::remove(p);
    }
    std::vector<std::filesystem::path> m_written;
};

// 200 · 2^20 = 209715200 bytes, which fits in 32 bits, so the unsigned shift does not overflow.
constexpr std::size_t twoHundredMB = 200u << 20;

TEST_F(FileOnDisk, ALineOf200MBOfDigitsIsRefusedAtItsLongestWord)
{
    const auto p = path("digits.s1p");
    write(p, "# MHz S RI\n1 0 0\n2 ", '7', twoHundredMB, " 0\n");
    const ReadResult result = readFile(p);
    EXPECT_FALSE(result.file);
    EXPECT_EQ(result.message,
        "velunor-touchstone-" + std::to_string(::getpid())
            + "-digits.s1p: riga 3: un elemento più lungo di 256 caratteri: "
              "«77777777777777777777777777777777…»");
}

TEST_F(FileOnDisk, ACommentOf200MBPasses)
{
    const auto p = path("comment.s1p");
    // The comment opens after a complete point and is followed by another. Two points at the end
    // show that the reader kept the first and found the line end that closes the comment.
    write(p, "# MHz S RI\n1 0 0 !", 'x', twoHundredMB, "\n2 0.5 0\n");
    const ReadResult result = readFile(p);
    ASSERT_TRUE(result.file) << result.message;
    EXPECT_EQ(result.file->points.size(), 2u);
    EXPECT_EQ(result.file->points.back().reflection.re, 0.5);
}

TEST_F(FileOnDisk, ALineOf200MBOfBlanksIsCountedNotHeld)
{
    const auto p = path("blanks.s1p");
    // The blanks stand between the second and third numbers of one line. The expected count of 4
    // (1, 0, 0.25 and 4) shows that the words on both sides are still taken as the same line.
    write(p, "# MHz S RI\n1 0 ", ' ', twoHundredMB, "0.25 4\n");
    const ReadResult result = readFile(p);
    EXPECT_EQ(result.message,
        "velunor-touchstone-" + std::to_string(::getpid())
            + "-blanks.s1p: riga 2: attesi 3 numeri, trovati 4");
}

TEST_F(FileOnDisk, AMissingFileIsNamed)
{
    const ReadResult result = readFile(path("missing.s1p"));
    EXPECT_FALSE(result.file);
    // Marks a file that could not be opened, as opposed to one whose contents were refused; the
    // message accordingly names no line.
    EXPECT_TRUE(result.unreadable);
    EXPECT_EQ(result.message,
        "velunor-touchstone-" + std::to_string(::getpid())
            + "-missing.s1p: il file non si può aprire: non esiste");
}

TEST_F(FileOnDisk, AFolderIsNamedAsOne)
{
    const auto p = path("folder.s1p");
    std::filesystem::create_directory(p);
    // The folder is not made by write, so it has to be noted here by hand for TearDown to remove
    // it.
    m_written.push_back(p);
    // On Linux a folder can be opened for reading and only the read fails, with EISDIR. The
    // message must still say that it cannot be opened, and why.
    const ReadResult result = readFile(p);
    EXPECT_FALSE(result.file);
    EXPECT_TRUE(result.unreadable);
    EXPECT_EQ(result.message,
        "velunor-touchstone-" + std::to_string(::getpid())
            + "-folder.s1p: il file non si può aprire: è una cartella");
}

// Works from the error numbers directly, since a device error cannot be had from an ordinary
// scratch file. EACCES and EPERM share one text, and EIO says the file cannot be read rather than
// opened.
TEST(FileErrors, SayWhyTheFileCannotBeOpened)
{
    EXPECT_EQ(fileErrorText(ENOENT), "il file non si può aprire: non esiste");
    EXPECT_EQ(fileErrorText(EISDIR), "il file non si può aprire: è una cartella");
    EXPECT_EQ(fileErrorText(EACCES), "il file non si può aprire: permesso di lettura negato");
    EXPECT_EQ(fileErrorText(EPERM), "il file non si può aprire: permesso di lettura negato");
    EXPECT_EQ(fileErrorText(EIO), "il file non si può leggere: errore del dispositivo");
}

// A file of 1 to 3 MHz and a frequency just outside it: the message shows it outside, with as
// many digits as that takes, never "3 MHz ... da 1 a 3 MHz".
struct Outside
{
    double fMHz;
    const char *message;
};

class OutsideTheRange : public ::testing::TestWithParam<Outside>
{
};

// At six digits 3.000001 would read as 3, which is the range's own upper edge, so more digits are
// taken until the two texts differ. In that case the frequency also stays in the range's unit:
// 0.9999999 is shown in MHz, while 0.5, clear at six digits, becomes 500 kHz.
TEST_P(OutsideTheRange, NeverContradictsItself)
{
    const ReadResult read = parse("antenna.s1p", "# MHz S RI\n1 0 0\n3 0 0\n");
    ASSERT_TRUE(read.file);
    const Outside &c = GetParam();
    EXPECT_EQ(impedanceOrMessage(*read.file, c.fMHz).message, c.message);
}

// The rows close in on the edges from both sides. The double after 3 is about 4.4e-16 away, the
// smallest step there is, and needs 17 digits to read as something other than 3.
INSTANTIATE_TEST_SUITE_P(Touchstone, OutsideTheRange,
    ::testing::Values(Outside {3.000001,
                          "antenna.s1p: la frequenza 3.000001 MHz è fuori dall'intervallo del "
                          "file, da 1 a 3 MHz"},
        Outside {0.9999999,
            "antenna.s1p: la frequenza 0.9999999 MHz è fuori dall'intervallo del file, da 1 a 3 "
            "MHz"},
        Outside {3.0000000000001,
            "antenna.s1p: la frequenza 3.0000000000001 MHz è fuori dall'intervallo del file, da 1 "
            "a 3 MHz"},
        // The next double above 3: only the shortest texts tell them apart.
        Outside {std::nextafter(3.0, 4.0),
            "antenna.s1p: la frequenza 3.0000000000000004 MHz è fuori dall'intervallo del file, "
            "da 1 a 3 MHz"},
        // Six digits suffice: the message as it always was, f in its own unit.
        Outside {3.00001,
            "antenna.s1p: la frequenza 3.00001 MHz è fuori dall'intervallo del file, da 1 a 3 "
            "MHz"},
        Outside {0.5,
            "antenna.s1p: la frequenza 500 kHz è fuori dall'intervallo del file, da 1 a 3 "
            "MHz"}));

} // namespace
