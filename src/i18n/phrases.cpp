/*
 * Holds the speech bubble phrases of both languages and the table that turns Spanish behaviour
 * labels into English ones. Both are built-in constant data that callers read in place:
 * phraseTable returns a reference to one shared table, and englishBehaviorLabel returns a view
 * into its own. Editing the data here changes what can be said or shown without touching the
 * lookup code.
 */
#include "i18n/phrases.h"

#include <array>
#include <utility>

namespace trundle {

// Callers may keep references and pointers into the table, as Catalogue::phrase does during a
// draw, because it is built once on the first call and is constant from then on.
const PhraseTable& phraseTable() {
    static const PhraseTable table = {
        {"es",
         {
             {"chat",
              {"¡Qué buen día!", "Me aburro un poquito…", "¿Jugamos?", "Hmm…", "¿Tienes algo rico?",
               "Estoy aquí por si me necesitas.", "¡Tú puedes con todo!",
               "Un poco de agua no te vendría mal.", "¿Todo bien por ahí?",
               "Me encanta tu escritorio.", "Shhh, estoy pensando.", "¡Estírate un poquito!",
               "¿Qué estás haciendo?", "Qué tranquilo está todo."}},
             {"pet",
              {"¡Jiji!", "¡Me gusta!", "¡Más, más!", "¡Gracias!", "¡Qué rico!",
               "¡Eso me encanta!"}},
             {"hello", {"¡Hola!", "¡Ey, hola!", "¡Buenas!", "¡Mira quién está aquí!"}},
             {"chase", {"¡Te pillo!", "¡Espera!", "¡Corre, corre!"}},
             {"caught", {"¡Te pillé!", "¡Jaja, ganó yo!"}},
             {"grab", {"¡Eh!", "¡Suéltame!", "¡Aaah!", "¡Uy!", "¡Bájame!"}},
             {"land", {"¡Auch!", "¡Eso dolió!", "¡Uf!"}},
         }},
        {"en",
         {
             {"chat",
              {"What a nice day!", "I'm a little bored…", "Wanna play?", "Hmm…", "Got any snacks?",
               "I'm here if you need me.", "You can do anything!", "Some water wouldn't hurt.",
               "Everything OK over there?", "I love your desktop.", "Shh, I'm thinking.",
               "Stretch a little!", "What are you up to?", "It's so quiet."}},
             {"pet",
              {"Hehe!", "I like that!", "More, more!", "Thank you!", "So nice!", "I love it!"}},
             {"hello", {"Hi!", "Hey there!", "Hello!", "Look who's here!"}},
             {"chase", {"Gotcha!", "Wait up!", "Run, run!"}},
             {"caught", {"Got you!", "Haha, I win!"}},
             {"grab", {"Hey!", "Put me down!", "Aaah!", "Whoa!", "Let go!"}},
             {"land", {"Ouch!", "That hurt!", "Oof!"}},
         }},
    };
    return table;
}

// The result is a view of a string literal, so it stays valid for the whole run and does not
// depend on the argument's lifetime.
std::optional<std::string_view> englishBehaviorLabel(std::string_view spanish) {
    // The array size must be kept equal to the number of pairs. One pair too many does not
    // compile; one too few leaves an empty pair at the end, and an empty label would then match it
    // and get an empty translation.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 20> LABELS = {{
        {"Quedarse quieto", "Stand still"},
        {"Caminar", "Walk"},
        {"Sentarse", "Sit"},
        {"Tumbarse", "Lie down"},
        {"Tumbarse a dormir", "Lie down to sleep"},
        {"Seguir al ratón", "Follow the mouse"},
        {"Trepar por la pared", "Climb the wall"},
        {"Correr", "Run"},
        {"Correr muy rápido", "Dash"},
        {"Sentarse mirando arriba", "Sit and look up"},
        {"Sentarse girando la cabeza", "Sit and spin head"},
        {"Sentarse con las piernas arriba", "Sit with legs up"},
        {"Sentarse con las piernas abajo", "Sit with legs down"},
        {"Sentarse balanceando las piernas", "Sit and dangle legs"},
        {"Arrastrarse", "Crawl"},
        {"Tropezar", "Trip"},
        {"Rebotar", "Bounce"},
        {"Dividirse en dos", "Split in two"},
        {"Sacar otro del suelo", "Pull another from the floor"},
        {"Sentarse y mirar al ratón", "Sit and look at the mouse"},
    }};
    // Whole labels are compared, so "Sentarse" does not catch "Sentarse mirando arriba" and the
    // order of the pairs makes no difference. A linear scan is enough for a table this short.
    for (const auto& [es, en] : LABELS) {
        if (es == spanish) return en;
    }
    // No result, rather than the input handed back, leaves the caller to decide what an unknown
    // label becomes; Catalogue::behavior keeps the original.
    return std::nullopt;
}

}  // namespace trundle
