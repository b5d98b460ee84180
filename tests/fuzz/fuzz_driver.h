#pragma once

// The shared driver of the reader harnesses. Each harness defines FuzzSetUp
// and FuzzOne; the driver either feeds it the files (or folders of files)
// named on the command line, once each, or runs a bounded mutation loop:
//
//   fuzz_<reader> FILE|FOLDER...
//   fuzz_<reader> --mutate SECONDS OUTDIR FILE|FOLDER...
//
// A refusal of bad input (an exception of the program's family) is the
// expected outcome. A crash, a sanitizer report, an assertion failure or any
// other exception is a finding: the process aborts. In the loop every input is
// first written to OUTDIR/current, so the input of a finding survives it, and
// "tried N" lines report progress on standard output.

#include <QByteArray>
#include <QString>
#include <functional>
#include <random>

namespace tavlo::fuzz {

using TRandom = std::mt19937_64;
using TMutator = std::function<QByteArray(const QByteArray&, TRandom&)>;

// Generic byte mutations stacked one to six deep: bit flips, interesting bytes
// and numbers, inserted tokens, deleted, repeated and swapped ranges.
QByteArray MutateBytes(const QByteArray& AInput, TRandom& ARandom);

// A harness may replace the mutator (in FuzzSetUp), for example to mutate the
// entries of an archive rather than its bytes.
void SetMutator(TMutator AMutator);

// A harness may add seeds of its own (in FuzzSetUp), for example one input per
// kind it reads; the loop mutates them with the seeds named on the command line.
void AddSeed(const QByteArray& AInput);

// A harness may report what its inputs reached (for example the kinds read):
// the text is printed as "covered TEXT" when the loop ends.
void SetCoverageReport(std::function<QString()> AReport);

// Writes an input where a reader expects its file (folders made as needed);
// false when it cannot be written.
bool PutFile(const QString& AFileName, const QByteArray& AData);

}  // namespace tavlo::fuzz

// Called once before the first input.
void FuzzSetUp();
// Reads one input; raises what the reader raises.
void FuzzOne(const QByteArray& AData);
