// Registers the lexicon's components (pictures in texts, links between entries, the
// entries' labels and the book that builds them) so scene files can name them.
#pragma once

namespace fp {
class Registry;
void registerLexiconTypes(Registry& r);
}  // namespace fp
