// Spanish, the primary language: informal (tú), short and plain.
#include "i18n/texts.h"

namespace trundle {

// Hands out a view over one fixed table of key and text pairs, with no copying or building, so
// repeated calls return the same entries. The first string of a pair is its key and the second is
// the Spanish wording. Words in braces, such as {n} or {name}, are left in the text as they are:
// nothing here fills them in. With n = 3, status.many is meant to read "3 personajes en pantalla",
// while one character has its own entry, status.one, because the noun changes form. A translation
// can move a placeholder within the sentence, but its spelling has to stay the same.
std::span<const TextEntry> spanishTexts() {
    // Static storage keeps the array alive after the call returns; a plain local would leave the
    // returned span dangling. Some texts depend on others: the help answers quote labels word for
    // word, so renaming «Otro igual» in ctx.another also means editing faq.a3. Some limits are
    // written as digits, such as 20 in set.maxPetsDesc and faq.a4, 30 in apps.max and 8 in
    // rem.desc and faq.a10, while chars.max and rem.max take {n}. Adjacent literals join with
    // nothing between them, so each piece carries its own trailing space. A double backslash
    // yields one.
    static constexpr TextEntry TEXTS[] = {
        {"nav.label", "Secciones"},
        {"nav.characters", "Personajes"},
        {"nav.settings", "Ajustes"},
        {"nav.help", "Ayuda"},

        {"status.paused", "En pausa"},
        {"status.none", "Ninguno en pantalla"},
        {"status.one", "1 personaje en pantalla"},
        {"status.many", "{n} personajes en pantalla"},

        {"btn.pause", "Pausar"},
        {"btn.resume", "Reanudar"},
        {"btn.removeAll", "Quitar todos"},

        {"fav.title", "Favoritos"},
        {"fav.empty", "Pulsa la estrella de un personaje para tenerlo aquí a mano."},
        {"fav.add", "Añadir {name}"},
        {"fav.mark", "Marcar {name} como favorito"},
        {"fav.unmark", "Quitar {name} de favoritos"},
        {"fav.added", "{name} marcado como favorito"},
        {"fav.removed", "{name} ya no es favorito"},

        {"win.minimize", "Minimizar"},
        {"win.maximize", "Maximizar"},
        {"win.restore", "Restaurar"},
        {"win.close", "Cerrar"},

        {"top.credit", "Creado por"},
        {"top.note", "Hecho con cariño para tu escritorio"},
        {"top.youtube", "Canal de YouTube del equipo de Trundlings"},
        {"top.kofi", "Página de donaciones en Ko-fi: apoya el proyecto"},

        {"lang.label", "Idioma"},
        {"lang.es", "Español"},
        {"lang.en", "English"},

        {"chars.title", "Personajes"},
        {"chars.search", "Buscar personaje"},
        {"chars.import", "Importar personaje"},
        {"chars.openFolder", "Abrir carpeta"},
        {"chars.hint",
         "Marca un personaje para ponerlo en pantalla. Con + y − añades o quitas más del mismo."},
        {"chars.behaviors", "{n} comportamientos"},
        {"chars.invalid", "No se puede usar: {why}"},
        {"chars.settingsOf", "Ajustes de {name}"},
        {"chars.settingsTip", "Tamaño y velocidad solo de este personaje"},
        {"chars.addAnother", "Añadir otro {name}"},
        {"chars.removeOne", "Quitar uno de {name}"},
        {"chars.onScreen", "{name} en pantalla"},
        {"chars.onScreenShort", "en pantalla"},
        {"chars.max", "Ya hay {n} personajes (el máximo)"},
        {"chars.added", "{name} añadido"},
        {"chars.removed", "Quitado un {name}"},
        {"chars.emptyTitle", "Todavía no hay personajes"},
        {"chars.emptyText",
         "Importa un pack (.zip o carpeta) o copia la carpeta de un personaje dentro de la carpeta "
         "characters."},
        {"chars.noMatch", "Ningún personaje se llama “{q}”"},
        {"chars.showAll", "Ver todos"},

        {"drop.title", "Suelta para importar"},
        {"drop.text", "Packs .zip o carpetas con conf/actions.xml"},

        {"set.title", "Ajustes"},
        {"set.look", "En el escritorio"},
        {"set.size", "Tamaño"},
        {"set.sizeDesc", "Lo grandes que se ven todos los personajes."},
        {"set.speed", "Velocidad"},
        {"set.speedDesc", "Lo rápido que caminan, corren y trepan."},
        {"set.opacity", "Opacidad"},
        {"set.opacityDesc", "Bájala para ver lo que hay detrás de ellos."},
        {"set.windows", "Caminar sobre ventanas"},
        {"set.windowsDesc",
         "Se suben al borde de arriba de las ventanas abiertas y caminan por él."},
        {"set.monitor", "Monitor"},
        {"set.monitorDesc", "En qué pantalla viven los personajes."},
        {"set.maxPets", "Máximo en pantalla"},
        {"set.maxPetsDesc", "Cuántos personajes puede haber a la vez (hasta 20)."},
        {"set.start", "Al abrir el programa"},
        {"set.startDesc", "Qué personajes aparecen cuando arranca."},
        {"set.perf", "Rendimiento"},
        {"set.saver", "Ahorro de energía"},
        {"set.saverDesc", "Dibuja menos fotogramas por segundo: gasta menos batería y procesador."},
        {"set.effects", "Efectos del panel"},
        {"set.effectsDesc",
         "Estrellas, galaxias y luciérnagas de los aspectos Galaxia y Bosque. Apágalos si el "
         "ordenador va lento."},
        {"set.perChar",
         "Para cambiar el tamaño o la velocidad de un solo personaje, usa el botón de ajustes de "
         "su tarjeta en "
         "Personajes."},
        {"set.quiet", "Pausar y esconder"},
        {"set.pause", "Pausar personajes"},
        {"set.pauseDesc", "Se quedan quietos donde están. También con Ctrl+Alt+P."},
        {"set.fullscreen", "Esconder en pantalla completa"},
        {"set.fullscreenDesc", "Se esconden mientras un juego o un vídeo ocupa toda la pantalla."},
        {"set.hotkeys", "Atajos de teclado"},
        {"set.hotkeysDesc", "Ctrl+Alt+P pausa o reanuda; Ctrl+Alt+H los esconde o los muestra."},
        {"set.hotkeysFail", "No se pudo activar: otro programa ya usa esa combinación de teclas."},
        {"set.activity", "Actividad"},
        {"set.activityDesc", "Cuánto caminan, corren y trepan."},
        {"set.layer", "Capa"},
        {"set.layerDesc",
         "Encima de todas las ventanas, o detrás de ellas, sobre el fondo del escritorio."},
        {"set.abilities", "Habilidades"},
        {"set.hideApps", "Esconder con estos programas"},
        {"set.hideAppsDesc", "Se esconden mientras uno de estos programas está delante."},
        {"set.backup", "Copia de seguridad"},
        {"set.personality", "Personalidad"},
        {"set.chatter", "Charla"},
        {"set.chatterDesc", "Cada cuánto dicen algo en un bocadillo."},
        {"set.social", "Juntos"},
        {"set.socialDesc", "Se saludan y a veces se persiguen entre ellos."},
        {"set.soundsTitle", "Sonido"},
        {"set.sounds", "Efectos de sonido"},
        {"set.soundsDesc", "Sonidos cortos al acariciarlos, al cogerlos y al aterrizar."},
        {"set.volume", "Volumen"},
        {"set.volumeDesc", "Lo fuerte que suenan los efectos."},
        {"set.soundTest", "Probar sonido"},
        {"set.reminders", "Recordatorios"},
        {"set.withWindows", "Inicio con el sistema"},
        {"set.autostart", "Abrir al iniciar sesión"},
        {"set.autostartDesc", "{app} se abre solo al iniciar sesión, en la bandeja, sin ventanas."},
        {"set.autostartFail", "No se pudo cambiar: {why}"},
        {"set.themes", "Aspecto del panel"},
        {"set.themesNote",
         "El aspecto cambia este panel y el menú de los personajes, no a los personajes."},
        {"set.reset", "Restablecer tamaño, velocidad y opacidad"},
        {"set.resetDone", "Valores restablecidos"},
        {"set.pausedMsg", "Personajes en pausa"},
        {"set.runningMsg", "Personajes en marcha"},

        {"mon.auto", "Automático (donde estén)"},
        {"mon.n", "Monitor {n}"},
        {"mon.primary", "principal"},
        {"mon.left", "a la izquierda"},
        {"mon.right", "a la derecha"},
        {"mon.above", "arriba"},
        {"mon.below", "abajo"},

        {"start.last", "Los de la última vez"},
        {"start.none", "Ninguno"},

        {"act.calm", "Tranquilos"},
        {"act.normal", "Normal"},
        {"act.playful", "Juguetones"},

        {"layer.top", "Encima de todo"},
        {"layer.bottom", "Detrás de las ventanas"},

        {"ab.climb", "Trepar"},
        {"ab.climbDesc", "Suben por los bordes de la pantalla y caminan boca abajo por arriba."},
        {"ab.split", "Dividirse"},
        {"ab.splitDesc", "Los que saben hacerlo sacan otro igual, que cuenta para el máximo."},
        {"ab.follow", "Seguir al ratón"},
        {"ab.followDesc", "Pueden ir detrás del puntero por el suelo."},

        {"apps.empty", "Ningún programa todavía."},
        {"apps.pickOpen", "Elige un programa abierto…"},
        {"apps.placeholder", "Nombre, por ejemplo juego.exe"},
        {"apps.add", "Añadir"},
        {"apps.remove", "Quitar {name}"},
        {"apps.bad", "Ese nombre no es válido."},
        {"apps.max", "Ya hay 30 programas (el máximo)."},

        {"bk.desc",
         "Guarda tus ajustes, favoritos, aspecto e idioma en un archivo, o recupéralos en otro "
         "ordenador."},
        {"bk.export", "Exportar ajustes…"},
        {"bk.import", "Importar ajustes…"},
        {"bk.reset", "Restablecer todo…"},
        {"bk.exportTitle", "Guardar copia de seguridad"},
        {"bk.importTitle", "Elegir copia de seguridad"},
        {"bk.exported", "Copia guardada."},
        {"bk.imported", "Ajustes recuperados."},
        {"bk.badFile", "No se pudo leer el archivo: {why}"},
        {"bk.notBackup", "Ese archivo no es una copia de seguridad de Trundlings."},
        {"bk.resetAsk",
         "¿Restablecer todo? Se borran los ajustes, los favoritos, el aspecto y el idioma que "
         "elegiste y se vuelve a "
         "los valores de fábrica. Tus personajes no se tocan."},
        {"bk.resetDone", "Todo restablecido."},
        {"bk.failed", "No se pudo: {why}"},

        {"chat.off", "Nunca"},
        {"chat.rare", "A veces"},
        {"chat.often", "A menudo"},

        {"rem.desc",
         "Un personaje al azar te lo recuerda en un bocadillo cada cierto tiempo. Hasta 8."},
        {"rem.left", "Faltan {t}"},
        {"rem.off", "Apagado"},
        {"rem.wait", "Calculando…"},
        {"rem.paused", "En pausa ({t})"},
        {"rem.empty", "No hay recordatorios. Añade uno con los botones de abajo."},
        {"rem.enable", "Activar recordatorio"},
        {"rem.text", "Texto del recordatorio"},
        {"rem.every", "Cada cuántos minutos"},
        {"rem.min", "min"},
        {"rem.remove", "Quitar recordatorio"},
        {"rem.max", "Ya hay {n} recordatorios (el máximo)."},
        {"rem.p1", "¡Hora de beber agua!"},
        {"rem.p1b", "Beber agua"},
        {"rem.p2", "Descansa la vista: mira algo lejos durante 20 segundos."},
        {"rem.p2b", "Descansar la vista"},
        {"rem.p3", "Levántate y estírate un poquito."},
        {"rem.p3b", "Estirarse"},
        {"rem.new", "Mi recordatorio"},
        {"rem.addOwn", "Añadir otro"},

        {"faq.q1", "¿Cómo pongo un personaje en el escritorio?"},
        {"faq.q2", "¿Cómo quito uno, o todos?"},
        {"faq.q3", "¿Puedo tener varios del mismo?"},
        {"faq.q4", "¿Cuántos personajes puede haber a la vez?"},
        {"faq.q5", "¿Cómo importo un pack de personajes?"},
        {"faq.q6", "Importé un pack, pero no se mueve bien. ¿Por qué?"},
        {"faq.q7", "¿Cómo los escondo un momento?"},
        {"faq.q8", "¿Se esconden solos cuando juego o veo un vídeo?"},
        {"faq.q9", "Los atajos de teclado no funcionan. ¿Qué hago?"},
        {"faq.q10", "¿Cómo funcionan los recordatorios?"},
        {"faq.q11", "¿Gasta mucha batería o procesador?"},
        {"faq.q12", "Tengo varios monitores. ¿Dónde aparecen?"},
        {"faq.q13", "¿Dónde se guardan mis personajes y mis ajustes?"},
        {"faq.q14", "¿Cómo paso mis ajustes a otro ordenador?"},
        {"faq.q15", "¿Puede abrirse solo al encender el ordenador?"},
        {"faq.q16", "¿Hacen ruido?"},
        {"faq.q17", "¿Cómo cambio el idioma?"},
        {"faq.q18", "Cerré el panel. ¿Cómo salgo del programa?"},
        {"faq.a1",
         "En Personajes, marca su tarjeta. También puedes pulsar un favorito en la barra lateral o "
         "usar «Añadir "
         "personaje» en el menú del icono de la bandeja."},
        {"faq.a2",
         "Haz clic derecho en el personaje y elige «Quitar este». «Quitar todos», en ese menú o en "
         "el panel, los "
         "quita a todos. En la bandeja, «Quitar personaje» quita el último."},
        {"faq.a3", "Sí. Pulsa el botón + de su tarjeta o elige «Otro igual» en su menú."},
        {"faq.a4", "10 al principio, y puedes subirlo hasta 20 en Ajustes, «Máximo en pantalla»."},
        {"faq.a5",
         "Pulsa «Importar personaje» en Personajes y elige el .zip, o arrastra archivos .zip o "
         "carpetas al panel. "
         "Sirven los packs del formato Trundle-ee: imágenes wimble1.png, wimble2.png… y un archivo "
         "conf/actions.xml."},
        {"faq.a6",
         "Al terminar, la importación avisa de lo que falta en el pack. Sin conf/actions.xml solo "
         "se copian las "
         "imágenes, y su character.json hay que escribirlo a mano."},
        {"faq.a7",
         "Pulsa Ctrl+Alt+H para esconderlos y otra vez para que vuelvan. Ctrl+Alt+P los deja "
         "quietos sin "
         "esconderlos."},
        {"faq.a8",
         "Sí, mientras algo ocupa toda la pantalla, si tienes activado «Esconder en pantalla "
         "completa». También "
         "puedes elegir programas en «Esconder con estos programas»."},
        {"faq.a9",
         "Mira en Ajustes que «Atajos de teclado» esté activado. Si otro programa ya usa "
         "Ctrl+Alt+P o Ctrl+Alt+H, "
         "verás un aviso: cierra ese programa o cambia su atajo."},
        {"faq.a10",
         "En Ajustes, «Recordatorios», añade hasta 8, cada uno con su texto y sus minutos. Un "
         "personaje al azar te "
         "lo dice en un bocadillo. Si están en pausa, escondidos o no hay ninguno, espera a que "
         "vuelvan."},
        {"faq.a11",
         "Poco. Para gastar aún menos, activa «Ahorro de energía», apaga «Efectos del panel», pon "
         "menos personajes "
         "o ponlos en pausa."},
        {"faq.a12",
         "Con «Automático», cada personaje se queda en el monitor donde está. En Ajustes, "
         "«Monitor», puedes "
         "llevarlos a todos a uno."},
        {"faq.a13",
         "Los personajes, en la carpeta characters junto al programa («Abrir carpeta» te lleva). "
         "Los ajustes, en "
         "la carpeta de datos de tu usuario: %APPDATA%\\app.trundle.trundlings en Windows y "
         "~/.local/share/app.trundle.trundlings en Linux."},
        {"faq.a14",
         "En Ajustes, «Copia de seguridad»: «Exportar ajustes…» guarda un archivo .json, e "
         "«Importar ajustes…» lo "
         "recupera en el otro ordenador. Los personajes no van en la copia: copia también su "
         "carpeta."},
        {"faq.a15",
         "Sí: activa «Abrir al iniciar sesión» en Ajustes. Arranca en la bandeja, sin ventanas."},
        {"faq.a16",
         "Solo si quieres: los efectos de sonido vienen apagados. Actívalos en Ajustes, «Sonido», "
         "y elige el "
         "volumen."},
        {"faq.a17",
         "Con los botones Español y English, al pie de la barra lateral. Todas las ventanas "
         "cambian a la vez. Al "
         "principio se usa el idioma de tu sistema."},
        {"faq.a18",
         "Cerrar el panel no cierra el programa: los personajes siguen en el escritorio. Para "
         "salir, haz clic "
         "derecho en el icono de la bandeja y elige «Salir»."},

        {"theme.violet", "Violeta"},
        {"theme.violetDesc", "Claro u oscuro, como tu sistema."},
        {"theme.glass", "Cristal"},
        {"theme.glassDesc", "Translúcido: deja ver el escritorio."},
        {"theme.notebook", "Cuaderno"},
        {"theme.notebookDesc", "Papel cuadriculado y lápiz."},
        {"theme.pixel", "Píxel"},
        {"theme.pixelDesc", "Como un videojuego antiguo."},
        {"theme.galaxy", "Galaxia"},
        {"theme.galaxyDesc", "Morado, con estrellas y galaxias que giran."},
        {"theme.forest", "Bosque"},
        {"theme.forestDesc", "Un bosque de cuento de noche, con luciérnagas."},

        {"dlg.size", "Tamaño"},
        {"dlg.sizeDesc", "Se multiplica por el tamaño general."},
        {"dlg.speed", "Velocidad"},
        {"dlg.speedDesc", "Se multiplica por la velocidad general."},
        {"dlg.text", "Estos ajustes solo cambian este personaje."},
        {"dlg.reset", "Restablecer"},
        {"dlg.done", "Listo"},

        {"wel.1t", "Hola, bienvenido a {app}"},
        {"wel.1",
         "{app} pone personajes pequeñitos en tu escritorio. Caminan, se sientan, trepan por los "
         "bordes de la "
         "pantalla y se suben a tus ventanas."},
        {"wel.2t", "Trae más personajes"},
        {"wel.2",
         "Importa packs del formato Trundle-ee: un .zip o una carpeta con las imágenes y "
         "conf/actions.xml. Pulsa "
         "«Importar personaje» o arrástralos a esta ventana."},
        {"wel.3t", "Hazlo a tu gusto"},
        {"wel.3",
         "En Ajustes eliges el tamaño, la velocidad, cuánto hablan y uno de los seis aspectos del "
         "panel."},
        {"wel.4t", "Siempre a mano"},
        {"wel.4",
         "{app} sigue en la bandeja, junto al reloj, aunque cierres este panel. Haz clic en su "
         "icono para volver "
         "aquí, o clic derecho para ver su menú."},
        {"wel.step", "Paso {i} de {n}"},
        {"wel.skip", "Saltar"},
        {"wel.back", "Atrás"},
        {"wel.next", "Siguiente"},
        {"wel.start", "Empezar"},

        {"ill.welcome", "La mascota de pie en el suelo, entre destellos"},
        {"ill.import", "Una caja .zip y una flecha que lleva a la mascota"},
        {"ill.themes", "Tres paneles en miniatura con los colores violeta, bosque y galaxia"},
        {"ill.tray", "La barra de tareas con el icono de {app} junto al reloj"},
        {"ill.trayText", "¡Aquí estoy!"},

        {"hlp.heroTitle", "¿Te echamos una mano?"},
        {"hlp.heroText", "Aquí tienes los primeros pasos, los atajos y las dudas más comunes."},
        {"hlp.start", "Primeros pasos"},
        {"hlp.s1t", "Elige personajes"},
        {"hlp.s1", "En Personajes, marca los que quieras ver en el escritorio."},
        {"hlp.s2t", "Juega con ellos"},
        {"hlp.s2",
         "Haz clic para acariciarlos, arrástralos y lánzalos. Con clic derecho ves su menú."},
        {"hlp.s3t", "Ajústalos"},
        {"hlp.s3",
         "En Ajustes cambias el tamaño, la velocidad, la charla, los sonidos y los recordatorios."},
        {"hlp.s4t", "Trae más"},
        {"hlp.s4",
         "Importa packs .zip del formato Trundle-ee con «Importar personaje» o arrastrándolos al "
         "panel."},
        {"hlp.keys", "Atajos y gestos"},
        {"hlp.faq", "Preguntas frecuentes"},
        {"hlp.folder", "La carpeta de personajes"},
        {"hlp.folderText",
         "Cada personaje es una carpeta dentro de characters, junto al programa, con sus imágenes "
         "y su "
         "character.json. Si copias o borras carpetas a mano, el panel lo nota cuando vuelves a "
         "él."},

        {"sc.pause", "Pausar o reanudar a todos"},
        {"sc.hide", "Esconder o mostrar a todos"},
        {"sc.rightChar", "Clic derecho en un personaje"},
        {"sc.rightCharT", "Abre su menú: otro igual, quitarlo, sus comportamientos…"},
        {"sc.grab", "Arrastrar y soltar"},
        {"sc.grabT", "Lo coges y lo lanzas; luego cae al suelo."},
        {"sc.click", "Clic en un personaje"},
        {"sc.clickT", "Lo acaricias y da un saltito."},
        {"sc.trayLeft", "Clic en el icono de la bandeja"},
        {"sc.trayLeftT", "Abre este panel."},
        {"sc.trayRight", "Clic derecho en el icono de la bandeja"},
        {"sc.trayRightT", "Menú rápido: añadir, quitar, pausar, salir."},
        {"sc.drag", "Arrastrar archivos al panel"},
        {"sc.dragT", "Importa packs .zip o carpetas."},

        {"help.title", "Ayuda"},
        {"help.openFolder", "Abrir carpeta de personajes"},
        {"help.welcomeAgain", "Ver la bienvenida otra vez"},

        {"tray.open", "Abrir {app}"},
        {"tray.add", "Añadir personaje"},
        {"tray.remove", "Quitar personaje"},
        {"tray.removeN", "Quitar personaje ({n})"},
        {"tray.quit", "Salir"},

        {"ctx.another", "Otro igual"},
        {"ctx.bye", "Quitar este"},
        {"ctx.onlyOne", "Dejar solo este"},
        {"ctx.everyone", "Quitar todos"},
        {"ctx.behaviors", "Comportamientos"},

        {"imp.pick", "Elige el .zip del personaje"},
        {"imp.filter", "Personaje de {app} (.zip)"},
        {"imp.title", "Importar personaje"},
        {"imp.noActions",
         "\"{id}\": se copiaron las imágenes, pero el pack no trae conf/actions.xml, así que no se "
         "sabe qué hace "
         "cada imagen. Hay que crear su character.json a mano (carpeta characters\\{id})."},
        {"imp.ok", "\"{id}\": importado ({a} animaciones, {b} comportamientos)."},
        {"imp.warnings", "Avisos: {list}"},
        {"imp.convertFail", "\"{id}\": se copiaron las imágenes, pero no se pudo convertir: {why}"},
        {"imp.fail", "No se pudo importar \"{path}\": {why}"},
        {"imp.notSquare", "las imágenes no son cuadradas ({w}x{h}); puede verse mal"},
        {"imp.noStand", "el pack no tiene la acción \"Stand\" con una imagen que exista"},
        {"imp.noAction", "no se encontró la acción {name}: usará la imagen quieta"},

        {"upg.msg",
         "Se han actualizado con más animaciones: {list}.\nDe cada uno se guardó una copia de su "
         "character.json "
         "anterior (character.backup.json)."},
    };
    // The array converts to a span that takes its length from the array type, so adding or
    // removing an entry needs no count to be updated. The caller gets a read-only view and owns
    // nothing.
    return TEXTS;
}

}  // namespace trundle
