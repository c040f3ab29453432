// velunor-calc: the design of five field texts from the command line, with the same checks,
// readings, calculation, notation and messages as the window. It only parses its arguments and
// prints what the report library writes.
//
// The arguments are parsed by hand: the values are numbers such as "-20" and "-.5" that must
// not be taken for options, and every message is Italian.

#include "cli/batch.h"
#include "report/band_report.h"
#include "report/build_choice_report.h"
#include "report/build_report.h"
#include "report/design_report.h"
#include "report/measured_design.h"
#include "report/measured_terminals.h"
#include "report/network_report.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

using namespace velunor;

constexpr std::string_view program = "velunor-calc";

// Summary has no option of its own: it is where parse() starts, and it stays when no format option
// is given. The other six are reached through optionNames.
enum class Mode { Summary, Json, Spice, Sweep, Batch, Help, Version };

// An unscoped enum, so that functions returning int can return its names directly. Usage covers
// more than a wrong command line: finish() and prepareChoice() also return it for a failed write.
// The three numbers match those of cli::BatchStatus, which main() turns into an exit status by a
// plain cast.
enum Exit : int { Shown = 0, Refused = 1, Usage = 2 };

// A raw string, so line breaks and spaces are printed as typed; it ends at the first closing
// parenthesis followed by a double quote, a pair that must not appear inside the text. Defaults
// named here, such as 50 for --z0, are set elsewhere in the code and have to be changed in both
// places.
constexpr std::string_view helpText
    = R"(Uso: velunor-calc [--json | --spice | --sweep] [COMPONENTI] [--] RE_ZS IM_ZS RE_ZL IM_ZL F
     velunor-calc [--json | --spice | --sweep] [COMPONENTI] --load FILE RE_ZS IM_ZS F
     velunor-calc [--json | --spice | --sweep] [COMPONENTI] --source FILE RE_ZL IM_ZL F
     velunor-calc [--json | --spice | --sweep] [COMPONENTI] --source FILE --load FILE F
     velunor-calc --batch [--jobs N] [COMPONENTI] [FILE...]
     velunor-calc -h | --help | -V | --version
COMPONENTI sono le opzioni dei componenti reali, qui sotto; --batch non prende --load
né --source.

Progetta la rete adattatrice a pi greco (C in parallelo, L in serie, C in parallelo) e
gli elementi in serie che compensano le parti immaginarie, tra il generatore
Zs = RE_ZS + j IM_ZS e il carico ZL = RE_ZL + j IM_ZL (ohm) alla frequenza F (MHz),
con gli stessi controlli, calcoli, notazione e messaggi della finestra di Velunor.
Senza opzioni scrive i cinque dati e ogni valore con la sua didascalia e la sua unità,
separati da tabulazioni, una riga ciascuno.

Opzioni:
  --json         un oggetto JSON con i testi mostrati, i valori a piena precisione,
                 la perdita di ritorno a F e le bande a 10 dB e 20 dB
  --spice        la netlist SPICE del circuito con i valori mostrati, pronta per ngspice -b
  --sweep        la perdita di ritorno (dB) contro la frequenza (MHz), separate da
                 tabulazioni, sull'intervallo della finestra "Risposta in frequenza"
  --batch        legge dallo standard input un progetto per riga (cinque campi separati
                 da tabulazioni), o dai FILE nell'ordine dato ("-" è lo standard input),
                 e scrive una riga di risultati per ciascuno; le righe vuote, quelle che
                 cominciano con "#" e una prima riga di intestazione sono saltate;
                 non si usa con --load o --source
  --jobs N       con --batch, divide le righe fra N thread (predefinito: uno per
                 processore); le righe di risultati escono nello stesso ordine
  --load FILE    il carico misurato, da un file Touchstone a una porta (.s1p, .z1p,
                 .y1p, .ts): ZL a F dal file, e la risposta sull'intervallo del file
  --source FILE  il generatore misurato, da un file Touchstone come per --load

Componenti reali (COMPONENTI), in ogni modo, anche con --batch, --load e --source
(senza di esse ogni uscita resta com'è):
  --series SERIE     prende condensatori e induttori dalla serie E6, E12, E24, E48, E96
                     o E192 (IEC 60063), il valore più vicino in scala logaritmica
  --series-c SERIE   la serie dei soli condensatori
  --series-l SERIE   la serie dei soli induttori
  --pairs            due componenti della serie (condensatori in parallelo, induttori
                     in serie) dove uno solo si scosta più della tolleranza della serie
  --ql Q             il fattore di merito degli induttori (resistenza in serie X/Q)
  --qc Q             il fattore di merito dei condensatori
  --tolerance-c PCT  la tolleranza dei condensatori, da 0 a 50 %
  --tolerance-l PCT  la tolleranza degli induttori, da 0 a 50 %
  --builds N         le realizzazioni estratte con una tolleranza (10000)
  --seed S           il seme delle estrazioni (1)

Reti (senza di esse ogni uscita resta com'è; non con --load né --source):
  --network RETE     la rete da mostrare, con le sue cifre: seed (il pi del progetto,
                     predefinita), l, pi o t; vale in ogni modo e con i COMPONENTI; con
                     --batch ogni riga aggiunge le colonne network_* della rete scelta
  --highpass         la variante passa-alto della rete (l, pi, t); senza, passa-basso
  --q Q              il Q caricato di pi e t: per il pi Q = Rh·|Bh| al lato a resistenza
                     maggiore, per il T Q = |Xl|/Rl al lato a resistenza minore; un numero
                     maggiore di zero, non sotto il minimo della rete (predefinito: 10, o il
                     minimo arrotondato per eccesso al centesimo dove è più alto)
  --compare          elenca ogni rete del progetto, una riga ciascuna con le sue cifre:
                     il pi del progetto, ogni rete a L, pi e T nelle due varianti al Q dato
                     o al predefinito; con --json l'elenco networks
  --rank ORDINE      l'ordine di --compare: harmonics (il guadagno a 2f più basso per
                     primo, predefinito), bandwidth (la banda a 3 dB più larga per prima)
                     o parts (meno componenti per primi)
  --harmonics        con --sweep, da f/2 a 5f, con le armoniche 2f...5f fra i punti
Con --network l la rete a L della variante chiesta con il Q minore (√(Rh/Rl − 1)); a Q
uguali quella con l'elemento in parallelo al lato del carico. Le cifre: la perdita di
ritorno a F, le bande a 3, 10 e 20 dB, il Q caricato (F diviso la larghezza a 3 dB), il
guadagno di trasduttore a 2f, 3f, 4f e 5f, il numero di componenti.

Scelta della realizzazione (senza di esse ogni uscita resta com'è; per il progetto e per
ogni --network, non con --batch, --load, --source né --compare):
  --optimise OBIETTIVO  sceglie per ogni componente fra i quattro valori della serie più
                     vicini (e con --pairs la coppia) la combinazione migliore per rl (la
                     perdita di ritorno a F), yield (la resa a 20 dB, vuole una tolleranza)
                     o band (la perdita di ritorno peggiore su --band); mostra accanto la
                     realizzazione dei valori più vicini
  --band F1:F2       una banda in MHz che contiene F: per --optimise band e --s2p, e con
                     una tolleranza la resa sulla banda (la perdita di ritorno peggiore di
                     ogni realizzazione estratta)
  --trim PARTE       il componente da regolare (c_generator, l, c_load, generator_side,
                     load_side, element_1... o auto): il valore per la perdita di ritorno
                     migliore a F e, con una tolleranza, l'intervallo che riporta il 95 %
                     delle realizzazioni al loro ottimo; non con --spice né --sweep
  --power W          la potenza disponibile del generatore (W): tensione di picco,
                     corrente efficace e dissipazione di ogni componente a F, e la potenza
                     al carico; non con --spice né --sweep
  --s2p FILE         scrive nel FILE la rete come doppio bipolo Touchstone 1.1 (porta 1 al
                     generatore), ideale o con i componenti reali, alle frequenze di --sweep
                     o su --band
  --z0 R             la resistenza di riferimento di --s2p in ohm (50)
Con una di queste opzioni --band è la banda della scelta, non un adattamento su una banda.

Adattamento su una banda (anche con --json, --spice, --sweep, --load, --source e i
COMPONENTI; non con --batch):
  --band F1:F2       progetta la rete che rende massima la perdita di ritorno minima
                     fra F1 e F2 (MHz), una banda che contiene F, e la confronta con
                     il limite di Bode–Fano del carico
  --network RETE     con --band: l, pi, t, ladder2, ladder3 (due e tre sezioni passa
                     basso), seed (il pi del progetto, non ottimizzato) o best (tutte
                     tranne seed, ordinate per perdita di ritorno minima; predefinita);
                     --compare con --band è best

  -h, --help     mostra questo aiuto ed esce
  -V, --version  mostra la versione ed esce
  --             termina le opzioni: gli argomenti che seguono sono valori

Un argomento che comincia con "-" seguito da una cifra o da "." (-20, -.5) è un valore.

Stato di uscita: 0 se il progetto è mostrato (anche con resistenze uguali), 1 se un dato
è rifiutato o il calcolo è fuori dai limiti (il messaggio va sullo standard error),
2 per un uso errato o un errore di lettura o scrittura. Con --batch: 0 se ogni riga dà
un progetto, 1 se almeno una è rifiutata o fuori dai limiti (le righe sono scritte tutte),
2 se un FILE non si può leggere (prima di scrivere qualsiasi riga) o per un errore di
scrittura. Un Q sotto il minimo della rete è un dato rifiutato (1); un Q che non è un
numero maggiore di zero, un uso errato (2). Un componente di --trim che la realizzazione
non ha o una banda che non contiene F sono dati rifiutati (1); un file di --s2p che non si
può scrivere è un errore di scrittura (2).
)";

// Writes by length, since a string_view need not end in a null character, and adds the line end
// itself: messages are passed in without one.
void printError(std::string_view message)
{
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
}

// Returns the exit status so that a caller can report and set its code in one step, as parse()
// does with exitCode = usageError(...).
int usageError(const std::string &message)
{
    printError(std::string(program) + ": " + message);
    printError("Prova \"velunor-calc --help\" per saperne di più.");
    return Usage;
}

// The callers here drop the result: a short write also leaves the error mark on stdout, and
// finish() reads that mark before the program ends.
bool write(std::string_view text)
{
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

// Standard output is flushed and checked at the end: a full disk or a closed pipe is an error.
int finish(int code)
{
    // Both tests are needed. Output is buffered, so a full disk may show up only when fflush()
    // pushes out the last bytes, while ferror() remembers a write that failed earlier. Either one
    // replaces the given code, so a refused design (1) whose output was also lost ends with 2.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        printError(std::string(program) + ": errore di scrittura sullo standard output");
        return Usage;
    }
    return code;
}

// "-20", "-.5" and a lone "-" are values; any other argument starting with "-" is an option.
bool isOption(std::string_view argument)
{
    // The size test comes first because argument[1] is read below, and it is also what makes a
    // lone "-" a value.
    if (argument.size() < 2 || argument[0] != '-')
        return false;
    // For "-20" next is '2' and for "-.5" it is '.', so both are values; for "-h" it is 'h', an
    // option. "--" counts as an option here too, and parse() relies on that to see it as the end
    // of the options. A value that starts with "-" and a letter has to follow "--".
    const char next = argument[1];
    return !((next >= '0' && next <= '9') || next == '.');
}

// The options of the networks beside the seed's design; with none of them every output is the
// seed's as it always was.
struct NetworkOptions
{
    // Set by parse() for each option of this group. main() chooses runNetwork() by it and
    // networkConflict() returns at once without it, so a new network option has to set it as well.
    bool given = false; ///< any of them
    // Besides the text, a filled optional records that the option was given, which is how a second
    // one is refused. The view points into argv, which lasts as long as main().
    std::optional<std::string_view> topologyText; ///< --network NAME
    report::NetworkChoice choice;
    std::optional<std::string_view> qText; ///< --q Q
    std::optional<std::string_view> rankText; ///< --rank R
    report::NetworkRank rank = report::NetworkRank::Harmonics;
    // Kept apart from choice.variant until the end of parse(), so that networkConflict() can judge
    // it whatever the order of the options.
    bool highpass = false; ///< --highpass
    bool compare = false; ///< --compare
    bool harmonics = false; ///< --harmonics
};

// The topologies that --network takes with --band only, read by readBandRequest.
bool bandOnlyTopology(std::string_view text)
{
    // readNetworkOption() lets these names pass before it is known whether --band is on the
    // command line; readBandRequest() refuses them later if it is not.
    return text == "ladder2" || text == "ladder3" || text == "best";
}

// The network options that take a value, "--q 10" or "--q=10".
constexpr std::array<std::string_view, 3> networkOptionNames {"--network", "--q", "--rank"};

// Reads one network option into options; the message where it is refused.
std::optional<std::string> readNetworkOption(
    std::string_view name, std::string_view value, NetworkOptions &options)
{
    // Picks the field to fill by the option's name. The last branch takes whatever is left, so a
    // name added to networkOptionNames without a branch here would be stored as --rank.
    std::optional<std::string_view> &text = name == "--network" ? options.topologyText
        : name == "--q"                                         ? options.qText
                                                                : options.rankText;
    // Tested before the value is read, so a repeated option is refused even when both values are
    // equal.
    if (text)
        return std::string(name) + " si può dare una volta sola";
    text = value;
    if (name == "--network")
        return bandOnlyTopology(value) ? std::nullopt
                                       : report::readTopology(value, options.choice.topology);
    if (name == "--q") {
        // Read into a local first, so that choice.q is set only by a value that readNetworkQ()
        // accepted.
        double q = 0;
        if (auto message = report::readNetworkQ(value, q))
            return message;
        options.choice.q = q;
        return std::nullopt;
    }
    return report::readRank(value, options.rank);
}

// Whether the network options go together and with the rest; the message where they do not.
std::optional<std::string> networkConflict(
    const NetworkOptions &n, Mode mode, bool measured, bool build)
{
    using calc::Topology;
    // parse() calls this after readBandRequest(), which clears these options for a match over a
    // band; the --network of such a run is therefore not judged here. The tests run from top to
    // bottom and the first conflict found is the one reported.
    if (!n.given)
        return std::nullopt;
    if (mode == Mode::Batch && (n.compare || n.harmonics))
        return std::string("--batch non si usa con ") + (n.compare ? "--compare" : "--harmonics");
    if (measured)
        return "--load e --source non si usano con le opzioni delle reti";
    // Looks at the text and not at the topology, so that "--network seed" counts as given like any
    // other name.
    if (n.compare && n.topologyText)
        return "--compare e --network non si possono usare insieme";
    if (n.compare && (mode == Mode::Spice || mode == Mode::Sweep))
        return std::string("--compare non si usa con ")
            + (mode == Mode::Spice ? "--spice" : "--sweep");
    if (n.compare && build)
        return "--compare non si usa con le opzioni dei componenti reali";
    if (n.compare && n.highpass)
        return "--highpass non vale con --compare, che elenca le due varianti";
    if (n.rankText && !n.compare)
        return "--rank vale solo con --compare";
    if (n.harmonics && mode != Mode::Sweep)
        return "--harmonics vale solo con --sweep";
    // From here on the tests depend on the topology chosen. They skip --compare, which goes
    // through the networks itself instead of taking one from n.choice.
    const Topology t = n.choice.topology;
    if (!n.compare && n.highpass && t == Topology::Seed)
        return "--highpass non vale con --network seed: il progetto ha una sola forma";
    // "--network l --q 5" stops here, because the topology is neither Pi nor T; "--network pi --q
    // 5" and "--compare --q 5" both pass.
    if (!n.compare && n.qText && t != Topology::Pi && t != Topology::T)
        return "--q vale solo con --network pi o t (e con --compare)";
    return std::nullopt;
}

// The options of the choice of the build beyond its nearest values, of each part's stress and of
// the Touchstone file; with none of them every output is as it always was.
struct ChoiceTexts
{
    // These members keep the texts as typed and so tell which options were given; the values read
    // from them go to report::ChoiceOptions and Options::z0. The conflict rules need the first,
    // the calculation the second.
    std::optional<std::string_view> goal; ///< --optimise GOAL
    std::optional<std::string_view> trim; ///< --trim PART
    std::optional<std::string_view> power; ///< --power W
    std::optional<std::string_view> band; ///< --band F1:F2
    // Only the path is kept while parsing. The file is opened in prepareChoice(), after the design
    // and the choices have been checked.
    std::optional<std::string_view> s2p; ///< --s2p FILE
    std::optional<std::string_view> z0; ///< --z0 R
    // When parse() asks this, the band has not been moved here yet, so a true answer means that
    // some choice option other than --band was given. That answer decides which of its two
    // meanings --band has.
    bool any() const { return goal || trim || power || band || s2p || z0; }
};

constexpr std::array<std::string_view, 6> choiceOptionNames {
    "--optimise", "--trim", "--power", "--band", "--s2p", "--z0"};

// Reads one choice option; the message where it is refused.
std::optional<std::string> readChoiceOption(std::string_view name, std::string_view value,
    ChoiceTexts &texts, report::ChoiceOptions &choice, double &z0)
{
    // The field for this option, found by name; the last branch stands for --z0, so a new name in
    // choiceOptionNames needs a branch of its own here.
    std::optional<std::string_view> &text = name == "--optimise" ? texts.goal
        : name == "--trim"                                       ? texts.trim
        : name == "--power"                                      ? texts.power
        : name == "--band"                                       ? texts.band
        : name == "--s2p"                                        ? texts.s2p
                                                                 : texts.z0;
    if (text)
        return std::string(name) + " si può dare una volta sola";
    text = value;
    if (name == "--optimise") {
        if (value.empty())
            return std::string("L'obiettivo della scelta dei valori deve essere rl, yield o band; "
                               "\"\" non lo è.");
        return report::readGoal(value, choice.goal);
    }
    if (name == "--trim") {
        // As with the power below, the value is read into a local and copied over only once
        // accepted, so a filled choice.trim means a trim that was read in full.
        report::TrimChoice trim;
        if (auto message = report::readTrim(value, trim))
            return message;
        choice.trim = trim;
        return std::nullopt;
    }
    if (name == "--power") {
        double watts = 0;
        if (auto message = report::readPower(value, watts))
            return message;
        choice.powerW = watts;
        return std::nullopt;
    }
    if (name == "--band") {
        calc::SweepRange band;
        if (auto message = report::readBand(value, band))
            return message;
        choice.band = band;
        return std::nullopt;
    }
    // An empty name is the one thing refused at this point. Whether the path can be written is
    // found out when the file is opened, and that failure ends with status 2 through
    // prepareChoice().
    if (name == "--s2p")
        return value.empty() ? std::optional<std::string>("--s2p vuole il nome di un file")
                             : std::nullopt;
    return report::readReference(value, z0);
}

// All that parse() hands to main(). The string_views point into argv and hold no copy. When
// parse() returns a value, its options have been checked against one another, except for help and
// version, which are returned before those checks.
struct Options
{
    Mode mode = Mode::Summary;
    // Views of the arguments in the order typed, with the options and their values taken out.
    // parse() checks how many there are in every mode but batch, help and version.
    std::vector<std::string_view> values; ///< the five values, or the files of --batch
    // Left empty when --jobs is not given: main() then asks for the number of processors, and
    // parse() can refuse the option in the other modes.
    std::optional<unsigned> jobs; ///< --jobs N, for --batch
    std::optional<std::string_view> sourceFile; ///< --source FILE
    std::optional<std::string_view> loadFile; ///< --load FILE
    calc::BuildOptions build;
    NetworkOptions network;
    ChoiceTexts choiceTexts;
    report::ChoiceOptions choice;
    double z0 = 50; ///< --z0 R, the reference of --s2p
    // The band as typed, before its meaning is known. parse() either moves it to the choice
    // options and empties this field, or leaves it to readBandRequest(), which fills band from it.
    std::optional<std::string_view> bandText; ///< --band F1:F2
    // Filled only for a match over a band. main() picks runBand() by it, so it stays empty when
    // --band belongs to a choice of the build.
    std::optional<report::BandRequest> band; ///< read from --band and --network
};

// Whether the choice options go together and with the rest; the message where they do not.
std::optional<std::string> choiceConflict(const Options &o)
{
    // Runs after parse() has moved the band, so c.band is already in place for the tests on it
    // below.
    const ChoiceTexts &c = o.choiceTexts;
    if (!c.any())
        return std::nullopt;
    if (o.mode == Mode::Batch)
        return "--batch non si usa con --optimise, --trim, --power, --band, --s2p né --z0";
    if (o.loadFile || o.sourceFile)
        return "--load e --source non si usano con --optimise, --trim, --power, --band, --s2p "
               "né --z0";
    if (o.network.compare)
        return "--compare non si usa con --optimise, --trim, --power, --band, --s2p né --z0";
    if ((c.trim || c.power) && (o.mode == Mode::Spice || o.mode == Mode::Sweep))
        return std::string(c.trim ? "--trim" : "--power") + " non si usa con "
            + (o.mode == Mode::Spice ? "--spice" : "--sweep")
            + ": vale con il riepilogo e con --json";
    // The goal is read from --optimise alone and the band from --band alone, in either order, so
    // whether the first has the second can be tested only here, when both are known.
    if (o.choice.goal == calc::BuildGoal::Band && !c.band)
        return "--optimise band vuole la banda: --band F1:F2 (MHz)";
    // The yield is a share of the drawn builds; with no tolerance none is drawn and there is
    // nothing to count.
    if (o.choice.goal == calc::BuildGoal::Yield && !o.build.drawsBuilds())
        return "--optimise yield vuole una tolleranza: --tolerance-c o --tolerance-l";
    // Refuses a band that nothing would use. "--optimise rl --band 3.5:3.8" with neither a
    // tolerance nor --s2p is stopped here; adding "--tolerance-c 5" or an --s2p file gives the
    // band a use and lets it pass.
    if (c.band && o.choice.goal != calc::BuildGoal::Band && !c.s2p && !o.build.drawsBuilds())
        return "--band vale con --optimise band, con --s2p o con una tolleranza (la resa "
               "sulla banda)";
    if (c.z0 && !c.s2p)
        return "--z0 vale solo con --s2p";
    return std::nullopt;
}

// The option of a match over a band, "--band 3.5:3.8" or "--band=3.5:3.8". Nothing where the
// argument is another; false where it is refused (reported, exitCode set).
std::optional<bool> readBandArgument(int argc, char **argv, int &i, Options &options, int &exitCode)
{
    // Called for each option before the tables of names are searched. It has three answers: empty
    // for another option, true when the value was stored, false when a usage error has been
    // reported. The text is stored unread, because its meaning depends on options that may still
    // follow.
    const std::string_view argument = argv[i];
    const std::string_view name = argument.substr(0, argument.find('='));
    if (name != "--band")
        return std::nullopt;
    if (options.bandText) {
        exitCode = usageError("--band si può dare una volta sola");
        return false;
    }
    // The name is shorter than the argument only when there is an equals sign. In "--band=3.5:3.8"
    // the name has 6 characters, so the value starts at the seventh index, after the sign. An
    // empty value counts as given and is left to report::readBand().
    if (name.size() < argument.size()) {
        options.bandText = argument.substr(name.size() + 1);
    } else if (i + 1 < argc) {
        // Moves the index of the caller's loop, which would otherwise read the band again as one
        // of the values.
        options.bandText = argv[++i];
    } else {
        exitCode = usageError("l'opzione --band vuole un valore");
        return false;
    }
    return true;
}

// Reads --band with its --network once every option is in; false where they are refused. A band
// run takes --network alone of the network options, and is not one of their runs.
bool readBandRequest(Options &options, int &exitCode)
{
    // Has to run after parse() has taken the band for a choice of the build, and before
    // networkConflict(), which must not see the --network of a band run.
    NetworkOptions &n = options.network;
    if (!options.bandText) {
        // Exists only to fill the parameter of readTopology(), which is called here for its
        // message.
        calc::Topology unused = calc::Topology::Seed;
        if (n.topologyText && bandOnlyTopology(*n.topologyText)) {
            // The dereference rests on readTopology() refusing each name that bandOnlyTopology()
            // accepts. If one of the three became a topology of its own, it would have to leave
            // that list.
            exitCode = usageError(*report::readTopology(*n.topologyText, unused));
            return false;
        }
        return true;
    }
    if (options.mode == Mode::Batch) {
        exitCode = usageError("--band non si usa con --batch");
        return false;
    }
    // --compare by itself is allowed with a band, and so is --network by itself; the two together
    // would name the networks twice.
    if (n.qText || n.rankText || n.highpass || n.harmonics || (n.compare && n.topologyText)) {
        exitCode = usageError("--band non si usa con --q, --highpass, --rank o --harmonics, né "
                              "--compare con --network");
        return false;
    }
    report::BandRequest request;
    if (const auto message = report::readBand(*options.bandText, request.band)) {
        exitCode = usageError(*message);
        return false;
    }
    // --compare over a band lists every band design, ranked by the worst return loss: as
    // --network best.
    if (n.compare)
        report::readBandNetwork("best", request.topology);
    if (n.topologyText) {
        // Read again from the text, because the band takes names that report::readTopology() does
        // not, such as "ladder2".
        if (const auto message = report::readBandNetwork(*n.topologyText, request.topology)) {
            exitCode = usageError(*message);
            return false;
        }
    }
    // Set only once both the band and the network have been accepted, so a filled band is a
    // complete request.
    options.band = request;
    // Clears given as well. Without this, main() would take the run for a network run and call
    // runNetwork() before it looks at the band.
    n = NetworkOptions {};
    return true;
}

// The options of the real build that take a value, "--ql 100" or "--ql=100".
constexpr std::array<std::string_view, 9> buildOptionNames {"--series", "--series-c", "--series-l",
    "--ql", "--qc", "--tolerance-c", "--tolerance-l", "--builds", "--seed"};

// Reads the value of one build option into options; the message where it is refused.
std::optional<std::string> readBuildOption(std::string_view name, std::string_view value,
    calc::BuildOptions &options, std::optional<calc::Series> &bothSeries,
    std::optional<calc::Series> &seriesC, std::optional<calc::Series> &seriesL)
{
    using calc::ElementKind;
    // The quality factors, tolerances, number of builds and seed go straight into their fields.
    // There is no once-only test here, unlike in readNetworkOption(): a repeated option is simply
    // read again into the same field.
    if (name == "--ql")
        return report::readQuality(value, ElementKind::Inductor, options.qL);
    if (name == "--qc")
        return report::readQuality(value, ElementKind::Capacitor, options.qC);
    if (name == "--tolerance-c")
        return report::readTolerance(value, ElementKind::Capacitor, options.toleranceCPercent);
    if (name == "--tolerance-l")
        return report::readTolerance(value, ElementKind::Inductor, options.toleranceLPercent);
    if (name == "--builds")
        return report::readBuilds(value, options.builds);
    if (name == "--seed")
        return report::readSeed(value, options.seed);
    // The series are set when every option is in: --series-c and --series-l win over --series.
    if (value.empty())
        return "la serie di " + std::string(name) + " non può essere vuota";
    // The three series are kept apart until the loop of parse() is over; writing them to options
    // here would make the result depend on the order of the options.
    return report::readSeries(value,
        name == "--series"         ? bothSeries
            : name == "--series-c" ? seriesC
                                   : seriesL);
}

// How many values a run takes, and the usage that names them.
std::pair<std::size_t, std::string_view> wantedValues(const Options &options)
{
    // Tested first, since a run with both files would also match each of the two tests below. Each
    // file stands in for one resistance and its imaginary part: five values become three with one
    // file and one with two.
    if (options.sourceFile && options.loadFile)
        return {1, "serve un valore, F"};
    if (options.loadFile)
        return {3, "servono tre valori, RE_ZS IM_ZS F"};
    if (options.sourceFile)
        return {3, "servono tre valori, RE_ZL IM_ZL F"};
    return {5, "servono cinque valori, RE_ZS IM_ZS RE_ZL IM_ZL F"};
}

constexpr unsigned maxJobs = 1024;

// The N of "--jobs N": a whole number from 1 to maxJobs.
std::optional<unsigned> jobCount(std::string_view text)
{
    // from_chars() takes neither a sign nor leading spaces for an unsigned number and reports one
    // too large for the type. Comparing end with the end of the text refuses a number with
    // something after it: "4x" stops at the x. "0" and "1025" are read but fall outside the range.
    unsigned jobs = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
    if (error != std::errc() || end != text.data() + text.size() || jobs < 1 || jobs > maxJobs)
        return std::nullopt;
    return jobs;
}

// Options that take no value. parse() compares the whole argument with these names, so "--json=1"
// is an unknown option. Two spellings may share a mode, as "-h" and "--help" do.
constexpr std::array<std::pair<std::string_view, Mode>, 8> optionNames {{
    {"--json", Mode::Json},
    {"--spice", Mode::Spice},
    {"--sweep", Mode::Sweep},
    {"--batch", Mode::Batch},
    {"--help", Mode::Help},
    {"-h", Mode::Help},
    {"--version", Mode::Version},
    {"-V", Mode::Version},
}};

// The options and the values, or the exit code of a usage error already reported.
std::optional<Options> parse(int argc, char **argv, int &exitCode)
{
    // Works in two stages. The loop reads the options in whatever order they come and refuses what
    // is wrong by itself; the code after it applies the rules between options, which need all of
    // them. Wherever nothing is returned, exitCode has been set and the message printed.
    Options options;
    // Holds the option as typed, for the message that names the two in conflict, and lets the same
    // one be given twice.
    std::optional<std::string_view> format; // the one option that chose the mode
    // Help and version are remembered apart from the mode, so they never clash with a format
    // option. They take effect after the loop, so an unknown option beside --help is still a usage
    // error.
    bool help = false;
    bool version = false;
    bool optionsEnded = false;
    std::optional<calc::Series> bothSeries;
    std::optional<calc::Series> seriesC;
    std::optional<calc::Series> seriesL;
    // Starts at 1 to skip the program's name. Branches that take their value from the next
    // argument advance i themselves, so the loop goes on after the value.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Values may stand between options: "50 --json 0" gives the values "50" and "0". After
        // "--" even "--json" is a value.
        if (optionsEnded || !isOption(argument)) {
            options.values.push_back(argument);
            continue;
        }
        // Reached only for the first "--", which is dropped; a second one is caught by the test
        // above and kept as a value.
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "--load" || argument == "--source") {
            // A reference to the field of the option given, so the checks and the assignment below
            // serve both. These two take their file as a separate argument only: "--load=x" does
            // not match here and ends as an unknown option.
            std::optional<std::string_view> &file
                = argument == "--load" ? options.loadFile : options.sourceFile;
            if (file) {
                exitCode = usageError(std::string(argument) + " si può dare una volta sola");
                return std::nullopt;
            }
            if (i + 1 >= argc) {
                exitCode
                    = usageError(std::string(argument) + " vuole il nome di un file Touchstone");
                return std::nullopt;
            }
            // The next argument is taken as it is, even when it starts with "-", because a file
            // may have such a name.
            file = argv[++i];
            continue;
        }
        // --jobs takes its value as "--jobs N" or "--jobs=N".
        if (argument == "--jobs" || argument.starts_with("--jobs=")) {
            const bool joined = argument != "--jobs";
            if (!joined && i + 1 == argc) {
                exitCode = usageError("--jobs vuole il numero di thread");
                return std::nullopt;
            }
            // 7 is the length of "--jobs=", so "--jobs=4" leaves "4". The other form takes the
            // next argument, which the test above has shown to exist.
            const std::string_view count = joined ? argument.substr(7) : argv[++i];
            options.jobs = jobCount(count);
            if (!options.jobs) {
                exitCode = usageError("--jobs vuole un numero intero da 1 a "
                    + std::to_string(maxJobs) + ", non \"" + std::string(count) + "\"");
                return std::nullopt;
            }
            continue;
        }
        // Two questions in one value: whether the argument was --band at all, then whether it was
        // accepted. Testing the optional alone would take a refusal for success.
        if (const auto band = readBandArgument(argc, argv, i, options, exitCode)) {
            if (!*band)
                return std::nullopt;
            continue;
        }
        if (argument == "--pairs") {
            options.build.pairs = true;
            continue;
        }
        if (argument == "--highpass" || argument == "--compare" || argument == "--harmonics") {
            NetworkOptions &n = options.network;
            (argument == "--highpass"         ? n.highpass
                    : argument == "--compare" ? n.compare
                                              : n.harmonics)
                = true;
            // The conditional above names the flag itself, not a copy, so the assignment sets the
            // member; given is then set for all three alike.
            n.given = true;
            continue;
        }
        // The part before the equals sign, "--q" for "--q=10". With no sign, find() gives npos and
        // substr() returns the whole argument, so one name serves both forms in the three searches
        // below.
        const std::string_view name = argument.substr(0, argument.find('='));
        // An option's value, "--name value" or "--name=value"; a usage error where none is.
        const auto valueOf = [&](std::string_view option) -> std::optional<std::string_view> {
            // For "--ql=100" the name has 4 characters and the value starts at index 5, "100".
            // Otherwise the next argument is used and i, captured by reference, moves past it.
            if (option.size() < argument.size())
                return argument.substr(option.size() + 1);
            if (i + 1 < argc)
                return argv[++i];
            exitCode = usageError("l'opzione " + std::string(option) + " vuole un valore");
            return std::nullopt;
        };
        if (std::ranges::find(networkOptionNames, name) != networkOptionNames.end()) {
            const std::optional<std::string_view> value = valueOf(name);
            if (!value)
                return std::nullopt;
            options.network.given = true;
            if (const auto message = readNetworkOption(name, *value, options.network)) {
                exitCode = usageError(*message);
                return std::nullopt;
            }
            continue;
        }
        if (std::ranges::find(choiceOptionNames, name) != choiceOptionNames.end()) {
            const std::optional<std::string_view> value = valueOf(name);
            if (!value)
                return std::nullopt;
            if (const auto message
                = readChoiceOption(name, *value, options.choiceTexts, options.choice, options.z0)) {
                exitCode = usageError(*message);
                return std::nullopt;
            }
            continue;
        }
        if (std::ranges::find(buildOptionNames, name) != buildOptionNames.end()) {
            const std::optional<std::string_view> value = valueOf(name);
            if (!value)
                return std::nullopt;
            if (const auto message
                = readBuildOption(name, *value, options.build, bothSeries, seriesC, seriesL)) {
                exitCode = usageError(*message);
                return std::nullopt;
            }
            continue;
        }
        // Compares the whole argument and not the name, because these options take no value.
        const auto *known = std::ranges::find_if(
            optionNames, [&](const auto &entry) { return entry.first == argument; });
        if (known == optionNames.end()) {
            exitCode = usageError("opzione sconosciuta: " + std::string(argument));
            return std::nullopt;
        }
        if (known->second == Mode::Help) {
            help = true;
        } else if (known->second == Mode::Version) {
            version = true;
        } else if (format && *format != argument) {
            // "--json --spice" stops here, since format already holds "--json". "--json --json"
            // does not: the texts are equal and the mode is set again to the same value.
            exitCode = usageError(std::string(*format) + " e " + std::string(argument)
                + " non si possono usare insieme");
            return std::nullopt;
        } else {
            format = argument;
            options.mode = known->second;
        }
    }
    // The general series goes in first and the particular ones over it. "--series-c E24 --series
    // E12" therefore gives E24 to the capacitors and E12 to the inductors, in whichever order the
    // two are typed.
    if (bothSeries) {
        options.build.seriesC = bothSeries;
        options.build.seriesL = bothSeries;
    }
    if (seriesC)
        options.build.seriesC = seriesC;
    if (seriesL)
        options.build.seriesL = seriesL;
    // Returns before the rules between options and the count of values, so "--help" works with no
    // values and also beside, for instance, "--jobs 2". When both are given, help wins.
    if (help || version) {
        options.mode = help ? Mode::Help : Mode::Version;
        return options;
    }
    if (options.mode == Mode::Batch && (options.loadFile || options.sourceFile)) {
        exitCode = usageError("--batch non si usa con --load o --source");
        return std::nullopt;
    }
    // With a choice of the build, --band is that choice's band (the goal over a band, the
    // Touchstone file's range, the drawn builds' worst over it), not a match over a band.
    if (options.bandText && options.choiceTexts.any()) {
        // The text is for choiceConflict(), which asks whether a band was given; the value read
        // below is for the calculation. Both have to be set.
        options.choiceTexts.band = options.bandText;
        calc::SweepRange band;
        if (const auto message = report::readBand(*options.bandText, band)) {
            exitCode = usageError(*message);
            return std::nullopt;
        }
        options.choice.band = band;
        // Emptied so that readBandRequest() finds no band. It would otherwise ask for a match over
        // the band as well and clear the network options, which a choice of the build may be
        // combined with.
        options.bandText.reset();
    }
    // Comes before networkConflict(), because a band run accepts --network names and a --compare
    // that the rules there are not meant for.
    if (!readBandRequest(options, exitCode))
        return std::nullopt;
    if (const auto message = networkConflict(options.network, options.mode,
            options.loadFile || options.sourceFile, !options.build.ideal())) {
        exitCode = usageError(*message);
        return std::nullopt;
    }
    if (const auto message = choiceConflict(options)) {
        exitCode = usageError(*message);
        return std::nullopt;
    }
    // Set after the conflicts have been checked. A band run never gets here with highpass set:
    // readBandRequest() refuses it.
    if (options.network.highpass)
        options.network.choice.variant = calc::Variant::HighPass;
    if (options.jobs && options.mode != Mode::Batch) {
        exitCode = usageError("--jobs vale solo con --batch");
        return std::nullopt;
    }
    // A batch takes any number of files and is left out. For a run without measured files, four
    // values give "servono cinque valori, RE_ZS IM_ZS RE_ZL IM_ZL F; ne sono stati dati 4".
    if (const auto [wanted, usage] = wantedValues(options);
        options.mode != Mode::Batch && options.values.size() != wanted) {
        exitCode = usageError(
            std::string(usage) + "; ne sono stati dati " + std::to_string(options.values.size()));
        return std::nullopt;
    }
    return options;
}

// A text for standard output, or its message on standard error.
int printTextOrReason(const report::TextOrReason &result)
{
    // The two outcomes exclude each other: with a reason, nothing goes to standard output and the
    // status is 1. finish() is called on both paths, so a failed write is noticed either way.
    if (const auto *reason = std::get_if<report::Reason>(&result)) {
        printError(reason->message);
        return finish(Refused);
    }
    write(std::get<std::string>(result));
    return finish(Shown);
}

// A match over a band: its text or JSON object, or its message.
int runBand(const input::FieldTexts &texts, const report::BandRequest &request,
    const report::DesignOptions &design, Mode mode)
{
    if (mode == Mode::Spice)
        return printTextOrReason(report::bandNetlist(texts, request, design));
    if (mode == Mode::Sweep)
        return printTextOrReason(report::bandSweep(texts, request, design));
    // What is left besides JSON is the summary: readBandRequest() refuses a band with --batch, and
    // main() does not call this for help or version.
    if (mode != Mode::Json)
        return printTextOrReason(report::bandSummary(texts, request, design));
    // JSON does not go through printTextOrReason(), because its object is written even for a
    // refused design; the reason then goes to standard error as well and sets the status.
    const auto [text, reason] = report::bandJson(texts, request, design);
    write(text);
    if (reason) {
        printError(reason->message);
        return finish(Refused);
    }
    return finish(Shown);
}

// A run with a network option: the chosen network's text, or the comparison of every one.
int runNetwork(const Options &options, const input::FieldTexts &texts)
{
    const NetworkOptions &n = options.network;
    // The object is written whether or not the network could be made, and the made flag, filled by
    // the report function, decides the status. The other formats print either a text or a reason.
    if (options.mode == Mode::Json) {
        const report::Evaluation evaluation = report::evaluate(texts);
        bool made = false;
        write(n.compare ? report::compareJson(texts, evaluation, n.choice.q, n.rank, made)
                        : report::networkJson(
                            texts, evaluation, n.choice, options.build, made, options.choice));
        if (made)
            return finish(Shown);
        // Two things can have failed. If the design itself was refused, the evaluation holds the
        // message; if it was made, the chosen network is worked out once more to learn why it was
        // refused.
        if (!evaluation.designed()) {
            printError(evaluation.message);
        } else {
            const auto chosen = report::chosenNetwork(evaluation, n.choice);
            const auto *reason = std::get_if<report::Reason>(&chosen);
            printError(reason ? reason->message : std::string());
        }
        return finish(Refused);
    }
    // Only the summary gets here with --compare: JSON has returned above, and networkConflict()
    // refuses it with --spice, --sweep and --batch.
    if (n.compare)
        return printTextOrReason(report::compareText(texts, n.choice.q, n.rank));
    switch (options.mode) {
    case Mode::Spice:
        return printTextOrReason(
            report::networkNetlist(texts, n.choice, options.build, options.choice));
    case Mode::Sweep:
        return printTextOrReason(
            report::networkSweep(texts, n.choice, options.build, n.harmonics, options.choice));
    // The summary. --harmonics is passed to the sweep alone, since networkConflict() refuses it in
    // any other mode.
    default:
        return printTextOrReason(
            report::networkSummary(texts, n.choice, options.build, options.choice));
    }
}

// Why a file cannot be written, as the message says it.
std::string_view writeErrorText(int error)
{
    // Takes a value of errno. Anything not listed, 0 included, gets the general text, so there is
    // always something to print. The views returned are of string literals and stay valid.
    switch (error) {
    case ENOENT:
        return "la cartella non esiste";
    case ENOTDIR:
        return "una parte del percorso non è una cartella";
    case EISDIR:
        return "è una cartella, non un file";
    case EACCES:
    case EPERM:
        return "permesso di scrittura negato";
    case EROFS:
        return "il file system è di sola lettura";
    case ENOSPC:
        return "il disco è pieno";
    default:
        return "errore di scrittura";
    }
}

// Writes the whole text to the file at path; the message that says why it could not.
std::optional<std::string> writeFile(std::string_view path, std::string_view text)
{
    // fopen() needs a text that ends in a null character, which a string_view does not promise.
    const std::string name(path);
    errno = 0;
    // "wb" empties a file that already exists and writes the bytes unchanged, with no conversion
    // of line ends.
    std::FILE *file = std::fopen(name.c_str(), "wb");
    if (!file)
        return std::string(writeErrorText(errno));
    errno = 0;
    const bool whole = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Saved at once, because fclose() may change errno.
    const int error = errno;
    // The file is closed even after a failed write. Closing also pushes out the buffered bytes, so
    // a full disk may be noticed only here, with error still 0; errno is then the one to report. A
    // file that could not be written whole is left as it is, not removed.
    const bool closed = std::fclose(file) == 0;
    if (!whole || !closed)
        return std::string(writeErrorText(error != 0 ? error : errno));
    return std::nullopt;
}

// The checks of the choices against the design, and the Touchstone file, before any output: a
// part the build does not have or a band without f is refused (1); a file that cannot be
// written is an error (2). Nothing where the run goes on.
std::optional<int> prepareChoice(const Options &options, const input::FieldTexts &texts)
{
    // Without a choice option there is nothing to check, and the design is not evaluated an extra
    // time.
    if (!options.choiceTexts.any())
        return std::nullopt;
    const report::Evaluation evaluation = report::evaluate(texts);
    // Without a network option the checks are made against a default NetworkChoice, so that the
    // functions below have a network to look at in both cases.
    const report::NetworkChoice network
        = options.network.given ? options.network.choice : report::NetworkChoice {};
    if (const auto message
        = report::choiceRefusal(evaluation, network, options.build, options.choice)) {
        printError(*message);
        return finish(Refused);
    }
    if (!options.choiceTexts.s2p)
        return std::nullopt;
    const report::TextOrReason file
        = report::networkTouchstone(texts, network, options.build, options.choice, options.z0);
    if (const auto *reason = std::get_if<report::Reason>(&file)) {
        // A refused design is reported by its own output, as without the file.
        if (!evaluation.designed())
            return std::nullopt;
        // Reached when the design was made but the network asked for was not: the file has nothing
        // to hold, and the run ends here with status 1.
        printError(reason->message);
        return finish(Refused);
    }
    const std::string_view path = *options.choiceTexts.s2p;
    // The file is written before anything goes to standard output, so a path that cannot be opened
    // gives status 2 and an empty output rather than a design followed by an error.
    if (const auto why = writeFile(path, std::get<std::string>(file))) {
        printError(std::string(program) + ": non posso scrivere il file Touchstone \""
            + std::string(path) + "\": " + *why);
        return finish(Usage);
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    // parse() overwrites this with each refusal; the starting value is the status for a wrong
    // command line.
    int exitCode = Usage;
    const std::optional<Options> options = parse(argc, argv, exitCode);
    if (!options)
        return exitCode;

    // Starts with empty texts, because fewer values than fields are given for help, version and
    // measured runs.
    input::FieldTexts texts {};
    // Both bounds matter: with --batch the values are file names and there may be more of them
    // than texts has fields, where at() would throw. A batch run does not use these texts.
    for (std::size_t i = 0; i < options->values.size() && i < texts.size(); ++i)
        texts.at(i) = options->values[i];
    // With a measured generator or load, its Re and Im come from the file at f.
    report::MeasuredRun measured;
    if (options->sourceFile || options->loadFile) {
        // Gets the values as typed, one or three of them, and returns the full set of texts, which
        // replaces the partial copy made above.
        measured = report::measuredRun(options->sourceFile, options->loadFile, options->values);
        for (std::size_t i = 0; i < texts.size(); ++i)
            texts.at(i) = measured.texts.at(i);
        if (!measured.ok) {
            // --json still writes its object: the inputs, the message and the files read.
            if (options->mode == Mode::Json) {
                // No evaluation was made, so one is built by hand with the message alone for the
                // JSON writer to show.
                report::Evaluation refused;
                refused.message = measured.message;
                write(report::json(texts, refused,
                    report::DesignOptions {options->build, measured.terminals, {}}));
            }
            printError(measured.message);
            // The status is the one measuredRun() chose, not a fixed number.
            return finish(measured.exitCode);
        }
    }

    // Has to come before every kind of output below, because it may end the run or write the --s2p
    // file. Help and version are left out, as parse() returns them without checking their options.
    if (options->mode != Mode::Help && options->mode != Mode::Version)
        if (const std::optional<int> code = prepareChoice(*options, texts))
            return *code;

    // Tested before the band; the two do not meet, because readBandRequest() clears the network
    // options of a band run. A batch is left to the switch below.
    if (options->network.given && options->mode != Mode::Help && options->mode != Mode::Version
        && options->mode != Mode::Batch)
        return runNetwork(*options, texts);

    // The real build takes a measured generator or load from its file at every frequency.
    const report::DesignOptions design {options->build, measured.terminals, options->choice};
    if (options->band && options->mode != Mode::Help && options->mode != Mode::Version)
        return runBand(texts, *options->band, design, options->mode);
    switch (options->mode) {
    case Mode::Help:
        write(helpText);
        return finish(Shown);
    case Mode::Version:
        // VELUNOR_VERSION has to expand to a string literal, since it is joined to the literals on
        // either side of it at compile time.
        write(std::string(program) + " " VELUNOR_VERSION "\n");
        return finish(Shown);
    case Mode::Batch:
        // The values of BatchStatus are exit statuses already, so the cast is enough. finish() is
        // not called: a failed write is part of what runBatch() reports.
        return static_cast<int>(cli::runBatch(options->values,
            options->jobs.value_or(cli::availableProcessors()), options->build,
            options->network.given ? std::optional(options->network.choice) : std::nullopt));
    case Mode::Summary:
        return printTextOrReason(report::summary(texts, design));
    case Mode::Spice:
        return printTextOrReason(report::netlist(texts, design));
    case Mode::Sweep:
        return printTextOrReason(report::sweep(texts, design));
    case Mode::Json: {
        // Evaluated here rather than inside the report, because the status depends on it. A
        // refused design still gets its JSON object; its message also goes to standard error, and
        // the status is 1.
        const report::Evaluation evaluation = report::evaluate(texts);
        write(report::json(texts, evaluation, design));
        if (!evaluation.designed()) {
            printError(evaluation.message);
            return finish(Refused);
        }
        return finish(Shown);
    }
    }
    // Each case above returns, so this is reached only by a mode that the switch does not list.
    return Usage;
}
