/*
 * Passes the registry to the register function of each lexicon component in turn, so one call
 * makes them all known.
 */
#include "lexicon/register_lexicon_types.h"

#include "lexicon/bubble_links.h"
#include "lexicon/hyper_tag.h"
#include "lexicon/hypertext_manager.h"
#include "lexicon/lexicon_book.h"
#include "lexicon/tmp_pro_picture_manager.h"

namespace fp {

void registerLexiconTypes(Registry& r) {
  registerBubbleLinks(r);
  registerTMPProPictureManager(r);
  registerHypertextManager(r);
  registerHyperTag(r);
  registerLexiconBook(r);
}

}  // namespace fp
