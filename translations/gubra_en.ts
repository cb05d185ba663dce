<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="cs">
<context>
    <name>ChatPanel</name>
    <message>
        <source>Chat</source>
        <translation>Chat</translation>
    </message>
    <message>
        <source>Zprávy u stolu</source>
        <translation>Messages at the table</translation>
    </message>
    <message>
        <source>Vaše zpráva</source>
        <translation>Your message</translation>
    </message>
    <message>
        <source>Zpráva a Enter</source>
        <translation>Message, then Enter</translation>
    </message>
    <message>
        <source>Hostitel</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>divák %1</source>
        <translation>watcher %1</translation>
    </message>
    <message>
        <source>%1 se dívá.</source>
        <translation>%1 is watching.</translation>
    </message>
    <message>
        <source>Zpráva je delší než %1 bajtů a neodešla; zkraťte ji.</source>
        <translation>The message is longer than %1 bytes and was not sent; please shorten it.</translation>
    </message>
    <message>
        <source>Odveta</source>
        <translation>Rematch</translation>
    </message>
    <message>
        <source>Odveta: čeká se na ostatní…</source>
        <translation>Rematch: waiting for the others…</translation>
    </message>
    <message>
        <source>Stůl nabízí odvetu: stejní hráči, každý o místo dál. Začne, až budou souhlasit všichni, kdo u stolu hrají.</source>
        <translation>The table offers a rematch: the same players, each one seat on. It starts once everybody playing at the table agrees.</translation>
    </message>
    <message>
        <source>Hrát znovu? Stiskněte „Odveta“ pod chatem.</source>
        <translation>Play again? Press “Rematch” below the chat.</translation>
    </message>
    <message>
        <source>Hrát znovu? Zapněte Zobrazení → Chat a stiskněte „Odveta“.</source>
        <translation>Play again? Turn on View → Chat and press “Rematch”.</translation>
    </message>
    <message>
        <source>Začíná odveta.</source>
        <translation>The rematch begins.</translation>
    </message>
    <message>
        <source>%1 chce odvetu.</source>
        <translation>%1 wants a rematch.</translation>
    </message>
    <message>
        <source>tuto hru už nelze na serveru uložit</source>
        <translation>this game can no longer be saved on the server</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Gubra – halma pro jednoho až čtyři hráče u jednoho počítače.</source>
        <translation>Gubra – halma for one to four players at one computer.</translation>
    </message>
    <message>
        <source>Vypíše tuto nápovědu a skončí.</source>
        <translation>Shows this help and exits.</translation>
    </message>
    <message>
        <source>Vypíše verzi programu a skončí.</source>
        <translation>Shows the program version and exits.</translation>
    </message>
    <message>
        <source>Jazyk hry pro toto spuštění; uložené nastavení se nemění.</source>
        <translation>The game&apos;s language for this run; the stored settings stay as they are.</translation>
    </message>
    <message>
        <source>soubor</source>
        <translation>file</translation>
    </message>
    <message>
        <source>Uložená hra (.gubra), která se otevře.</source>
        <translation>A saved game (.gubra) to open.</translation>
    </message>
    <message>
        <source>[soubor]</source>
        <translation>[file]</translation>
    </message>
    <message>
        <source>Použití: gubra [volby] [soubor]</source>
        <translation>Usage: gubra [options] [file]</translation>
    </message>
    <message>
        <source>Volby:</source>
        <translation>Options:</translation>
    </message>
    <message>
        <source>Argumenty:</source>
        <translation>Arguments:</translation>
    </message>
    <message>
        <source>neznámá volba &apos;%1&apos;</source>
        <translation>unknown option &apos;%1&apos;</translation>
    </message>
    <message>
        <source>nečekaný argument &apos;%1&apos;</source>
        <translation>unexpected argument &apos;%1&apos;</translation>
    </message>
    <message>
        <source>neznámý jazyk &apos;%1&apos;</source>
        <translation>unknown language &apos;%1&apos;</translation>
    </message>
    <message>
        <source>Připojí se k síťové hře hostitele na adrese (standardní port 47474).</source>
        <translation>Joins the network game of the host at the address (standard port 47474).</translation>
    </message>
    <message>
        <source>adresa[:port]</source>
        <translation>address[:port]</translation>
    </message>
    <message>
        <source>kód</source>
        <translation>code</translation>
    </message>
    <message>
        <source>Jméno hráče v síťové hře.</source>
        <translation>The player&apos;s name in the network game.</translation>
    </message>
    <message>
        <source>jméno</source>
        <translation>name</translation>
    </message>
    <message>
        <source>neplatná adresa hostitele &apos;%1&apos;</source>
        <translation>invalid host address &apos;%1&apos;</translation>
    </message>
    <message>
        <source>chybí kód hry: --code KÓD nebo GUBRA_CODE</source>
        <translation>the game&apos;s code is missing: --code CODE or GUBRA_CODE</translation>
    </message>
    <message>
        <source>neplatný kód hry &apos;%1&apos;</source>
        <translation>invalid game code &apos;%1&apos;</translation>
    </message>
    <message>
        <source>volby --code a --name patří k --join</source>
        <translation>the options --code and --name go with --join</translation>
    </message>
    <message>
        <source>Založí síťovou hru podle nastavení; místa hrající přes síť určí --remote.</source>
        <translation>Hosts a network game with the stored settings; --remote names the seats played over the network.</translation>
    </message>
    <message>
        <source>Místo hráče, které se hraje přes síť (k --host).</source>
        <translation>A player&apos;s seat played over the network (with --host).</translation>
    </message>
    <message>
        <source>hráč</source>
        <translation>player</translation>
    </message>
    <message>
        <source>Port, na kterém hostitel čeká (standardně 47474; 0 vybere systém).</source>
        <translation>The port the host listens on (standard 47474; 0 lets the system choose).</translation>
    </message>
    <message>
        <source>Adresa, na které hostitel čeká (standardně všechny adresy).</source>
        <translation>The address the host listens on (standard: every address).</translation>
    </message>
    <message>
        <source>adresa</source>
        <translation>address</translation>
    </message>
    <message>
        <source>volby --join a --host nejdou spolu</source>
        <translation>--join and --host do not go together</translation>
    </message>
    <message>
        <source>volba --name patří k --join</source>
        <translation>--name goes with --join</translation>
    </message>
    <message>
        <source>chybí místo hrající přes síť: --remote HRÁČ</source>
        <translation>no seat played over the network: --remote PLAYER</translation>
    </message>
    <message>
        <source>neplatný hráč &apos;%1&apos;</source>
        <translation>invalid player &apos;%1&apos;</translation>
    </message>
    <message>
        <source>neplatný port &apos;%1&apos;</source>
        <translation>invalid port &apos;%1&apos;</translation>
    </message>
    <message>
        <source>neplatná adresa &apos;%1&apos;</source>
        <translation>invalid address &apos;%1&apos;</translation>
    </message>
    <message>
        <source>volby --remote, --port a --listen patří k --host</source>
        <translation>--remote, --port and --listen go with --host</translation>
    </message>
    <message>
        <source>Kód síťové hry (6 až 16 písmen a číslic, velikost písmen ani pomlčky nerozhodují); bez této volby se vezme z proměnné prostředí GUBRA_CODE.</source>
        <translation>The network game&apos;s code (6 to 16 letters and digits; case and dashes do not matter); without this option it is taken from the environment variable GUBRA_CODE.</translation>
    </message>
    <message>
        <source>Pokračuje v rozehrané hře, kterou si hra uložila.</source>
        <translation>Continues the unfinished game that the game kept.</translation>
    </message>
    <message>
        <source>volba --continue nejde s jinou hrou</source>
        <translation>the option --continue does not go with another game</translation>
    </message>
    <message>
        <source>žádná rozehraná hra není uložena</source>
        <translation>no unfinished game is kept</translation>
    </message>
    <message>
        <source>otisk</source>
        <translation>fingerprint</translation>
    </message>
    <message>
        <source>neplatný otisk &apos;%1&apos;: čekám 64 šestnáctkových číslic</source>
        <translation>invalid fingerprint &apos;%1&apos;: expected 64 hexadecimal digits</translation>
    </message>
    <message>
        <source>Otevře „Hrát na serveru…“ se stoly serveru Gubry na adrese (standardní port 47474).</source>
        <translation>Opens “Play on a server…” with the tables of the Gubra server at the address (standard port 47474).</translation>
    </message>
    <message>
        <source>S --join nebo --server tls:adresa: důvěřuje jen certifikátu serveru s tímto otiskem SHA-256 (jak ho vypíše gubra-server).</source>
        <translation>With --join or --server tls:address: trusts only the server certificate with this SHA-256 fingerprint (as gubra-server prints it).</translation>
    </message>
    <message>
        <source>volba --pin patří k --join nebo --server tls:adresa</source>
        <translation>--pin goes with --join or --server tls:address</translation>
    </message>
    <message>
        <source>neplatná adresa serveru &apos;%1&apos;</source>
        <translation>invalid server address &apos;%1&apos;</translation>
    </message>
    <message>
        <source>volba --server nejde s jinou hrou</source>
        <translation>--server cannot be combined with another game</translation>
    </message>
</context>
<context>
    <name>HostDialog</name>
    <message>
        <source>hraje zde</source>
        <translation>plays here</translation>
    </message>
    <message>
        <source>počítač</source>
        <translation>computer</translation>
    </message>
    <message>
        <source>čeká na hráče</source>
        <translation>waits for a player</translation>
    </message>
    <message>
        <source>hraje přes síť</source>
        <translation>plays over the network</translation>
    </message>
    <message>
        <source>Založit síťovou hru</source>
        <translation>Host a network game</translation>
    </message>
    <message>
        <source>&amp;Port:</source>
        <translation>&amp;Port:</translation>
    </message>
    <message>
        <source>na všech adresách počítače</source>
        <translation>on every address of this computer</translation>
    </message>
    <message>
        <source>jen na tomto počítači</source>
        <translation>on this computer only</translation>
    </message>
    <message>
        <source>&amp;Kód hry:</source>
        <translation>&amp;Game code:</translation>
    </message>
    <message>
        <source>Přes síť hrají:</source>
        <translation>Played over the network:</translation>
    </message>
    <message>
        <source>Adresy tohoto počítače:</source>
        <translation>This computer&apos;s addresses:</translation>
    </message>
    <message>
        <source>Dát po&amp;čítači</source>
        <translation>Give to the co&amp;mputer</translation>
    </message>
    <message>
        <source>&amp;Nová hra</source>
        <translation>&amp;New game</translation>
    </message>
    <message>
        <source>&amp;Ukončit hostování</source>
        <translation>&amp;Stop hosting</translation>
    </message>
    <message>
        <source>&amp;Zavřít</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Nejdříve ukončete hru.</source>
        <translation>End the game first.</translation>
    </message>
    <message>
        <source>Žádné místo v této hře se nehraje přes síť; hráči této hry sedí na místech %1.</source>
        <translation>No seat of this game is played over the network; this game&apos;s players sit in seats %1.</translation>
    </message>
    <message>
        <source>Síťovou hru se nepodařilo založit: %1</source>
        <translation>The network game could not be hosted: %1</translation>
    </message>
    <message>
        <source>Hra začne, až budou obsazena všechna místa přes síť.</source>
        <translation>The game starts once every network seat is taken.</translation>
    </message>
    <message>
        <source>Za hráče %1 hraje přes síť %2.</source>
        <translation>%2 plays seat %1 over the network.</translation>
    </message>
    <message>
        <source>Hráč %1 (%2) se odpojil, jeho místo čeká.</source>
        <translation>Player %1 (%2) has gone; the seat waits.</translation>
    </message>
    <message>
        <source>Tah nelze zahrát; hra končí.</source>
        <translation>The move cannot be played; the game ends.</translation>
    </message>
    <message>
        <source>Na&amp;slouchat:</source>
        <translation>&amp;Listen:</translation>
    </message>
    <message>
        <source>Kód kratší než 10 znaků se dá snáze uhodnout.</source>
        <translation>A code shorter than 10 characters is easier to guess.</translation>
    </message>
    <message>
        <source>Kód hry musí mít 6 až 16 písmen nebo číslic bez diakritiky.</source>
        <translation>The game code must have 6 to 16 plain letters or digits.</translation>
    </message>
    <message>
        <source>Neúspěšné pokusy o připojení: %1
Poslední z %2: %3
Zablokováno adres: %4</source>
        <translation>Failed attempts to connect: %1
Last from %2: %3
Addresses locked out: %4</translation>
    </message>
    <message>
        <source>špatný kód hry</source>
        <translation>a wrong game code</translation>
    </message>
    <message>
        <source>chybný pozdrav</source>
        <translation>a faulty greeting</translation>
    </message>
    <message>
        <source>jiný důvod (%1)</source>
        <translation>another reason (%1)</translation>
    </message>
</context>
<context>
    <name>JoinDialog</name>
    <message>
        <source>Připojit se k síťové hře</source>
        <translation>Join a network game</translation>
    </message>
    <message>
        <source>&amp;Adresa:</source>
        <translation>&amp;Address:</translation>
    </message>
    <message>
        <source>&amp;Port:</source>
        <translation>&amp;Port:</translation>
    </message>
    <message>
        <source>&amp;Kód:</source>
        <translation>&amp;Code:</translation>
    </message>
    <message>
        <source>&amp;Jméno:</source>
        <translation>&amp;Name:</translation>
    </message>
</context>
<context>
    <name>KeptNote</name>
    <message>
        <source>Rozehraná hra z minula čeká na dohrání.</source>
        <translation>Your unfinished game from last time is waiting.</translation>
    </message>
    <message>
        <source>Po&amp;kračovat</source>
        <translation>&amp;Continue</translation>
    </message>
</context>
<context>
    <name>MovesPanel</name>
    <message>
        <source>Seznam tahů</source>
        <translation>Move list</translation>
    </message>
    <message>
        <source>Tahy hry</source>
        <translation>The game&apos;s moves</translation>
    </message>
    <message>
        <source>%1. %2: %3</source>
        <translation>%1. %2: %3</translation>
    </message>
    <message>
        <source>%1 – %2</source>
        <translation>%1 – %2</translation>
    </message>
    <message>
        <source>%1. místo</source>
        <translation>place %1</translation>
    </message>
    <message>
        <source>vzdal</source>
        <translation>resigned</translation>
    </message>
</context>
<context>
    <name>NetworkGame</name>
    <message>
        <source>Hostitel připojení odmítl (důvod: %1).</source>
        <translation>The host refused the connection (reason: %1).</translation>
    </message>
    <message>
        <source>Hostitel tah nepřijal (%1), táhněte znovu.</source>
        <translation>The host did not accept the move (%1), move again.</translation>
    </message>
    <message>
        <source>Hostitel hru ukončil.</source>
        <translation>The host ended the game.</translation>
    </message>
    <message>
        <source>Hostitel skončil.</source>
        <translation>The host stopped hosting.</translation>
    </message>
    <message>
        <source>K síťové hře se nepodařilo připojit: %1</source>
        <translation>Could not join the network game: %1</translation>
    </message>
    <message>
        <source>Spojení s hostitelem se přerušilo: %1</source>
        <translation>The connection to the host broke: %1</translation>
    </message>
    <message>
        <source>Tah od hostitele nelze zahrát; hra se odpojí.</source>
        <translation>The host&apos;s move cannot be played; the game disconnects.</translation>
    </message>
    <message>
        <source>Hru od hostitele nelze zahrát; hra se odpojí.</source>
        <translation>The host&apos;s game cannot be played; the game disconnects.</translation>
    </message>
    <message>
        <source>Hostitel připojení odmítl: špatný kód hry.</source>
        <translation>The host refused the connection: wrong game code.</translation>
    </message>
    <message>
        <source>Hostitel připojení odmítl: žádné místo ve hře není volné.</source>
        <translation>The host refused the connection: no seat in the game is free.</translation>
    </message>
    <message>
        <source>Hostitel připojení odmítl: z této adresy přišlo příliš mnoho chybných pokusů, zkuste to znovu za minutu.</source>
        <translation>The host refused the connection: too many failed attempts came from this address; try again in a minute.</translation>
    </message>
    <message>
        <source>Na této adrese a portu nikdo síťovou hru nehostí.</source>
        <translation>Nobody hosts a network game at this address and port.</translation>
    </message>
    <message>
        <source>Adresa neodpověděla do 10 sekund.</source>
        <translation>The address did not answer within 10 seconds.</translation>
    </message>
    <message>
        <source>Počítač s tímto názvem není znám.</source>
        <translation>No computer of this name is known.</translation>
    </message>
    <message>
        <source>Hra dosáhla hranice 10 000 tahů a skončila.</source>
        <translation>The game reached the limit of 10,000 moves and has ended.</translation>
    </message>
    <message>
        <source>Hostitel poslal víc, než může mít jakákoli hra; spojení bylo ukončeno.</source>
        <translation>The host sent more than any game can hold; the connection was closed.</translation>
    </message>
    <message>
        <source>Hostitel už nezná vaše dřívější místo; připojujete se znovu jako nový hráč.</source>
        <translation>The host no longer knows your earlier seat; you are joining again as a new player.</translation>
    </message>
    <message>
        <source>Certifikát serveru není důvěryhodný, nebo to není ten zadaný otiskem: %1</source>
        <translation>The server&apos;s certificate is not trusted, or is not the one given by its fingerprint: %1</translation>
    </message>
    <message>
        <source>Hostitel skončil; zkouším se k němu připojit znovu…</source>
        <translation>The host has quit; trying to join it again…</translation>
    </message>
    <message>
        <source>Spojení s hostitelem se přerušilo (%1); zkouším se připojit znovu…</source>
        <translation>The connection to the host was lost (%1); trying to join again…</translation>
    </message>
    <message>
        <source>Spojení se nepodařilo obnovit do minuty; hra zůstává, jak byla, a lze ji uložit.</source>
        <translation>The connection could not be restored within a minute; the game stays as it was and can be saved.</translation>
    </message>
    <message>
        <source>Server nový stůl nezaložil: má jich už nejvíc, kolik smí, nebo jich z této adresy je otevřeno nejvíc.</source>
        <translation>The server did not open a new table: it holds as many as it may, or this address has its most tables open.</translation>
    </message>
    <message>
        <source>U stolu se už dívá tolik diváků, kolik jich smí být.</source>
        <translation>The table already has as many watchers as it may.</translation>
    </message>
    <message>
        <source>Hostitel dal místo hráče %1 počítači.</source>
        <translation>The host gave %1’s seat to the computer.</translation>
    </message>
    <message>
        <source>Server takový stůl založit neumí (je asi starší verze); zkuste stůl bez hodin.</source>
        <translation>The server cannot open such a table (it is probably an older version); try a table without a clock.</translation>
    </message>
    <message>
        <source>Za hráče %1 hraje počítač: hráč odešel.</source>
        <translation>The computer plays for %1: the player has gone.</translation>
    </message>
    <message>
        <source>Za hráče %1 hraje počítač: 5 minut netáhl.</source>
        <translation>The computer plays for %1: no move for 5 minutes.</translation>
    </message>
    <message>
        <source>Za hráče %1 hraje počítač: došel mu čas.</source>
        <translation>The computer plays for %1: his time ran out.</translation>
    </message>
    <message>
        <source>Za hráče %1 hraje počítač.</source>
        <translation>The computer plays for %1.</translation>
    </message>
    <message>
        <source>Za vás hraje počítač: byli jste pryč déle než 2 minuty.</source>
        <translation>The computer plays for you: you were gone for more than 2 minutes.</translation>
    </message>
    <message>
        <source>Za vás hraje počítač: 5 minut jste netáhli.</source>
        <translation>The computer plays for you: you made no move for 5 minutes.</translation>
    </message>
    <message>
        <source>Za vás hraje počítač: došel vám čas.</source>
        <translation>The computer plays for you: your time ran out.</translation>
    </message>
    <message>
        <source>Za vás hraje počítač.</source>
        <translation>The computer plays for you.</translation>
    </message>
    <message>
        <source>Ve svém příštím tahu hrajete zase vy.</source>
        <translation>From your next turn you play again.</translation>
    </message>
    <message>
        <source>Klepněte na desku a ve svém příštím tahu hrajete zase vy.</source>
        <translation>Click the board and from your next turn you play again.</translation>
    </message>
    <message>
        <source>Táhněte: za %1 s vám dojde čas a za vás začne hrát počítač.</source>
        <translation>Your move: in %1 s your time runs out and the computer plays for you.</translation>
    </message>
    <message>
        <source>Táhněte: za %1 s za vás začne hrát počítač.</source>
        <translation>Your move: in %1 s the computer plays for you.</translation>
    </message>
    <message>
        <source>Hráč %1 je zpět a hraje zase sám.</source>
        <translation>%1 is back and plays again.</translation>
    </message>
    <message>
        <source>Hrajete zase vy.</source>
        <translation>You play again.</translation>
    </message>
    <message>
        <source>Připojuji se znovu k hostiteli rozehrané hry…</source>
        <translation>Joining the host of the game in progress again…</translation>
    </message>
    <message>
        <source>Hostitel neodpověděl do %1 sekund.</source>
        <translation>The host did not answer within %1 seconds.</translation>
    </message>
    <message>
        <source>%1 Hra je proto otevřena jako uložená.</source>
        <translation>%1 The game is therefore opened as a saved game.</translation>
    </message>
    <message>
        <source>Server žádost odmítl: příliš mnoho žádostí za krátkou dobu, zkuste to za chvíli.</source>
        <translation>The server refused: too many requests in a short time, try again in a while.</translation>
    </message>
    <message>
        <source>V hale serveru teď nikdo takového jména není, nebo jeho okno pozvánky neumí.</source>
        <translation>Nobody of that name is in the server&apos;s lobby now, or his window cannot take invitations.</translation>
    </message>
    <message>
        <source>Stůl vede jiný server; připojuji se k němu na %1.</source>
        <translation>The table is held by another server; connecting to it at %1.</translation>
    </message>
    <message>
        <source>Zkouším se ke stolu vrátit přes server %1…</source>
        <translation>Trying to get back to the table through the server %1…</translation>
    </message>
    <message>
        <source>Servery posílaly připojení ke stolu stále jinam a nikde hru nenabídly: %1</source>
        <translation>The servers kept sending the connection to the table elsewhere, and none offered the game: %1</translation>
    </message>
    <message>
        <source>Server rozehrané hry se nedá zastihnout; zkouším ostatní servery jeho haly…</source>
        <translation>The server of the game in progress cannot be reached; trying the other servers of its lobby…</translation>
    </message>
</context>
<context>
    <name>Ordinal</name>
    <message>
        <source>1</source>
        <translation>1st</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2nd</translation>
    </message>
    <message>
        <source>3</source>
        <translation>3rd</translation>
    </message>
    <message>
        <source>4</source>
        <translation>4th</translation>
    </message>
</context>
<context>
    <name>ServerDialog</name>
    <message>
        <source>čeká na hráče</source>
        <translation>waiting for players</translation>
    </message>
    <message>
        <source>hraje se</source>
        <translation>playing</translation>
    </message>
    <message>
        <source>dohráno</source>
        <translation>over</translation>
    </message>
    <message>
        <source>Server skončil.</source>
        <translation>The server has shut down.</translation>
    </message>
    <message>
        <source>Hrát na serveru</source>
        <translation>Play on a server</translation>
    </message>
    <message>
        <source>&amp;Server:</source>
        <translation>&amp;Server:</translation>
    </message>
    <message>
        <source>&amp;Otisk certifikátu (jen TLS):</source>
        <translation>Certificate &amp;pin (TLS only):</translation>
    </message>
    <message>
        <source>&amp;Jméno:</source>
        <translation>&amp;Name:</translation>
    </message>
    <message>
        <source>adresa[:port], tls:adresa[:port] pro TLS</source>
        <translation>address[:port], tls:address[:port] for TLS</translation>
    </message>
    <message>
        <source>&amp;Připojit</source>
        <translation>&amp;Connect</translation>
    </message>
    <message>
        <source>O&amp;bnovit</source>
        <translation>Re&amp;fresh</translation>
    </message>
    <message>
        <source>&amp;Založit stůl…</source>
        <translation>&amp;Open a table…</translation>
    </message>
    <message>
        <source>Zavřít</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Kód</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Deska</source>
        <translation>Board</translation>
    </message>
    <message>
        <source>Hráči</source>
        <translation>Players</translation>
    </message>
    <message>
        <source>Volná místa</source>
        <translation>Free seats</translation>
    </message>
    <message>
        <source>Diváci</source>
        <translation>Watchers</translation>
    </message>
    <message>
        <source>Stav</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Zadejte adresu serveru Gubry a připojte se; ukáže se seznam veřejných stolů.</source>
        <translation>Type the address of a Gubra server and connect; its public tables will be listed.</translation>
    </message>
    <message>
        <source>Neplatná adresa serveru.</source>
        <translation>Invalid server address.</translation>
    </message>
    <message>
        <source>Připojuji se…</source>
        <translation>Connecting…</translation>
    </message>
    <message>
        <source>čtverec</source>
        <translation>square</translation>
    </message>
    <message>
        <source>hvězda</source>
        <translation>star</translation>
    </message>
    <message>
        <source>Na serveru není žádný veřejný stůl; založte svůj.</source>
        <translation>The server has no public table; open your own.</translation>
    </message>
    <message>
        <source>Veřejné stoly: %1</source>
        <translation>Public tables: %1</translation>
    </message>
    <message>
        <source>Kód vašeho stolu: %1 (pošlete ho přátelům; připojí se k němu zde nebo v „Připojit se k síťové hře…“)</source>
        <translation>Your table’s code: %1 (send it to your friends; they join it here or in “Join a network game…”)</translation>
    </message>
    <message>
        <source>Přis&amp;ednout</source>
        <translation>&amp;Take a seat</translation>
    </message>
    <message>
        <source>Dív&amp;at se</source>
        <translation>&amp;Watch</translation>
    </message>
    <message>
        <source>Hrát na serveru – %1</source>
        <translation>Play on a server – %1</translation>
    </message>
    <message>
        <source>Na této adrese není server se stoly, ale hra jednoho hostitele; připojte se k ní v „Připojit se k síťové hře…“.</source>
        <translation>This address hosts a single game, not a server with tables; join it with “Join a network game…”.</translation>
    </message>
    <message>
        <source>Spojení se serverem se přerušilo; zkouším se připojit znovu…</source>
        <translation>The connection to the server broke; trying to connect again…</translation>
    </message>
    <message>
        <source>Server skončil; zkouším se připojit znovu…</source>
        <translation>The server has shut down; trying to connect again…</translation>
    </message>
    <message>
        <source>Server se nepodařilo znovu zastihnout; připojte se tlačítkem „Připojit“.</source>
        <translation>The server could not be reached again; connect with “Connect”.</translation>
    </message>
    <message>
        <source>v hale</source>
        <translation>in the lobby</translation>
    </message>
    <message>
        <source>u soukromého stolu</source>
        <translation>at a private table</translation>
    </message>
    <message>
        <source>u stolu %1</source>
        <translation>at table %1</translation>
    </message>
    <message>
        <source>Pozvánka pro %1 odešla.</source>
        <translation>The invitation to %1 has gone.</translation>
    </message>
    <message>
        <source>Stoly</source>
        <translation>Tables</translation>
    </message>
    <message>
        <source>Lidé a chat (nové zprávy)</source>
        <translation>People and chat (new messages)</translation>
    </message>
    <message>
        <source>Lidé a chat</source>
        <translation>People and chat</translation>
    </message>
    <message>
        <source>Tento server neukazuje, kdo je tu, a chat v hale nemá.</source>
        <translation>This server does not show who is here and has no lobby chat.</translation>
    </message>
    <message>
        <source>&amp;Kdo je tu:</source>
        <translation>Who is &amp;here:</translation>
    </message>
    <message>
        <source>C&amp;hat v hale:</source>
        <translation>&amp;Lobby chat:</translation>
    </message>
    <message>
        <source>Pozvat ke s&amp;vému stolu</source>
        <translation>Invite to &amp;my table</translation>
    </message>
    <message>
        <source>Přisednout k &amp;němu</source>
        <translation>&amp;Accept: sit down there</translation>
    </message>
    <message>
        <source>Zpráva a Enter</source>
        <translation>Message, then Enter</translation>
    </message>
    <message>
        <source>Jméno</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Kde</source>
        <translation>Where</translation>
    </message>
    <message>
        <source>%1 vás zve ke stolu %2.</source>
        <translation>%1 invites you to table %2.</translation>
    </message>
    <message>
        <source>… a %1 dalších</source>
        <translation>… and %1 more</translation>
    </message>
    <message>
        <source>Zvát můžete, až budete u stolu na tomto serveru.</source>
        <translation>You can invite once you are at a table on this server.</translation>
    </message>
    <message>
        <source>Odhlášeno; všechna přihlášení k účtu skončila.</source>
        <translation>Logged out; every login to the account has ended.</translation>
    </message>
    <message>
        <source>Hra %1 je otevřena v okně hry; tahy projdete v seznamu tahů.</source>
        <translation>Game %1 is open in the game&apos;s window; step through its moves in the move list.</translation>
    </message>
    <message>
        <source>Přihlašuji…</source>
        <translation>Logging in…</translation>
    </message>
    <message>
        <source>čtverec, 2 hráči</source>
        <translation>square, 2 players</translation>
    </message>
    <message>
        <source>čtverec, 4 hráči</source>
        <translation>square, 4 players</translation>
    </message>
    <message>
        <source>hvězda, 3 hráči</source>
        <translation>star, 3 players</translation>
    </message>
    <message>
        <source>%1: %2 (hodnocených her: %3)</source>
        <translation>%1: %2 (rated games: %3)</translation>
    </message>
    <message>
        <source>%1 zatím nehrál žádnou hodnocenou hru.</source>
        <translation>%1 has played no rated game yet.</translation>
    </message>
    <message>
        <source>Hodnocení hráče %1:</source>
        <translation>%1&apos;s ratings:</translation>
    </message>
    <message>
        <source>hodnocená</source>
        <translation>rated</translation>
    </message>
    <message>
        <source>nehodnocená</source>
        <translation>casual</translation>
    </message>
    <message>
        <source>Server přihlášení nepřijal: heslo ani přihlášení nejde po síti nešifrovaně; připojte se přes TLS (tls:adresa).</source>
        <translation>The server refused the login: a password or a login never goes over a network unencrypted; connect over TLS (tls:address).</translation>
    </message>
    <message>
        <source>Špatné jméno účtu nebo heslo.</source>
        <translation>Wrong account name or password.</translation>
    </message>
    <message>
        <source>Přihlášení vypršelo; přihlaste se znovu heslem.</source>
        <translation>The login has expired; log in again with your password.</translation>
    </message>
    <message>
        <source>Účet s tímto jménem už existuje.</source>
        <translation>An account of this name exists already.</translation>
    </message>
    <message>
        <source>Jméno účtu má 3 až 16 písmen bez diakritiky, číslic, „-“ nebo „_“.</source>
        <translation>An account name has 3 to 16 letters without accents, digits, “-” or “_”.</translation>
    </message>
    <message>
        <source>Heslo má 8 až 128 znaků bez mezer.</source>
        <translation>A password has 8 to 128 characters without spaces.</translation>
    </message>
    <message>
        <source>Na serveru není účet s tímto jménem.</source>
        <translation>The server has no account of this name.</translation>
    </message>
    <message>
        <source>Tato hra už v archivu serveru není.</source>
        <translation>This game is no longer in the server&apos;s archive.</translation>
    </message>
    <message>
        <source>Server teď nemůže číst ani zapisovat svá data; zkuste to později.</source>
        <translation>The server cannot read or write its data now; try again later.</translation>
    </message>
    <message>
        <source>H&amp;ráč:</source>
        <translation>Pla&amp;yer:</translation>
    </message>
    <message>
        <source>Ukázat žebříček</source>
        <translation>Show the leaderboard</translation>
    </message>
    <message>
        <source>Hra</source>
        <translation>Game</translation>
    </message>
    <message>
        <source>Varianta</source>
        <translation>Variant</translation>
    </message>
    <message>
        <source>Druh</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>Skončila</source>
        <translation>Ended</translation>
    </message>
    <message>
        <source>Pořadí</source>
        <translation>Place</translation>
    </message>
    <message>
        <source>Hráč</source>
        <translation>Player</translation>
    </message>
    <message>
        <source>Hodnocení</source>
        <translation>Rating</translation>
    </message>
    <message>
        <source>Hodnocené hry</source>
        <translation>Rated games</translation>
    </message>
    <message>
        <source>Připojte se k serveru; pak se můžete přihlásit ke svému účtu.</source>
        <translation>Connect to the server; then you can log in to your account.</translation>
    </message>
    <message>
        <source>Hrajete jako host.</source>
        <translation>You play as a guest.</translation>
    </message>
    <message>
        <source>Přihlášen jako %1.</source>
        <translation>Logged in as %1.</translation>
    </message>
    <message>
        <source>Žebříček</source>
        <translation>Leaderboard</translation>
    </message>
    <message>
        <source>, hodnocená</source>
        <translation>, rated</translation>
    </message>
    <message>
        <source>Úče&amp;t:</source>
        <translation>Acco&amp;unt:</translation>
    </message>
    <message>
        <source>Hes&amp;lo:</source>
        <translation>Passwor&amp;d:</translation>
    </message>
    <message>
        <source>Př&amp;ihlásit</source>
        <translation>Log &amp;in</translation>
    </message>
    <message>
        <source>Re&amp;gistrovat</source>
        <translation>&amp;Register</translation>
    </message>
    <message>
        <source>O&amp;dhlásit</source>
        <translation>Lo&amp;g out</translation>
    </message>
    <message>
        <source>Ukázat</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Poslední hr&amp;y:</source>
        <translation>Last gam&amp;es:</translation>
    </message>
    <message>
        <source>Otevřít hr&amp;u</source>
        <translation>&amp;View the game</translation>
    </message>
    <message>
        <source>Varianta:</source>
        <translation>Board and players:</translation>
    </message>
    <message>
        <source>U hodnoceného stolu hrají jen přihlášení hráči; přihlaste se v záložce „Účet“.</source>
        <translation>Only logged-in players play at a rated table; log in on the “Account” tab.</translation>
    </message>
    <message>
        <source>Účet</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>Hra je uložena v archivu serveru pod číslem %1.</source>
        <translation>The game is kept in the server&apos;s archive as number %1.</translation>
    </message>
    <message>
        <source>Nová hodnocení: %1.</source>
        <translation>New ratings: %1.</translation>
    </message>
</context>
<context>
    <name>StatisticsWindow</name>
    <message>
        <source>Statistika</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>&amp;Vynulovat</source>
        <translation>&amp;Reset</translation>
    </message>
    <message>
        <source>&amp;Zavřít</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Hráč</source>
        <translation>Player</translation>
    </message>
    <message>
        <source>Deska</source>
        <translation>Board</translation>
    </message>
    <message>
        <source>Her</source>
        <translation>Games</translation>
    </message>
    <message>
        <source>Vzdal</source>
        <translation>Resigned</translation>
    </message>
    <message>
        <source>Tahů na hru</source>
        <translation>Moves a game</translation>
    </message>
    <message>
        <source>Hry podle hráčů</source>
        <translation>Games by player</translation>
    </message>
    <message>
        <source>čtverec</source>
        <translation>square</translation>
    </message>
    <message>
        <source>hvězda</source>
        <translation>star</translation>
    </message>
    <message>
        <source>Proti počítači</source>
        <translation>Against the computer</translation>
    </message>
    <message>
        <source>Výher</source>
        <translation>Won</translation>
    </message>
    <message>
        <source>Hry proti počítači podle síly</source>
        <translation>Games against the computer by strength</translation>
    </message>
    <message>
        <source>Za něj počítač</source>
        <translation>Stood in for</translation>
    </message>
</context>
<context>
    <name>Strength</name>
    <message>
        <source>&amp;Začátečník</source>
        <translation>&amp;Beginner</translation>
    </message>
    <message>
        <source>&amp;Pokročilý</source>
        <translation>&amp;Advanced</translation>
    </message>
    <message>
        <source>&amp;Mistr</source>
        <translation>&amp;Master</translation>
    </message>
    <message>
        <source>Počítá jen o jeden tah dopředu a často hru brzy vzdá; jeho figurky pak zůstanou stát na desce.</source>
        <translation>Looks only one move ahead and often resigns early; its pieces then stay where they stand.</translation>
    </message>
    <message>
        <source>Plánuje dva své tahy dopředu a dovede všechny figurky do cíle.</source>
        <translation>Plans two of its own moves ahead and brings all its pieces into the target camp.</translation>
    </message>
    <message>
        <source>Plánuje celou cestu do cíle; proti jedinému soupeři zvažuje i jeho odpovědi, na hvězdě proti dvěma dohraje tisíce krátkých pokračování s jejich tahy.</source>
        <translation>Plans the whole way to the target camp; against a single opponent it also weighs the opponent&apos;s replies, on the star against two it plays out thousands of short continuations with their moves.</translation>
    </message>
</context>
<context>
    <name>TableDialog</name>
    <message>
        <source>Založit stůl</source>
        <translation>Open a table</translation>
    </message>
    <message>
        <source>Čtverec</source>
        <translation>Square</translation>
    </message>
    <message>
        <source>Hvězda</source>
        <translation>Star</translation>
    </message>
    <message>
        <source>&amp;Deska:</source>
        <translation>&amp;Board:</translation>
    </message>
    <message>
        <source>&amp;Hráči:</source>
        <translation>&amp;Players:</translation>
    </message>
    <message>
        <source>Místo %1 hraje počítač serveru</source>
        <translation>The server’s computer plays seat %1</translation>
    </message>
    <message>
        <source>&amp;Veřejný stůl (v seznamu stolů na serveru)</source>
        <translation>P&amp;ublic table (listed on the server)</translation>
    </message>
    <message>
        <source>bez hodin</source>
        <translation>no clock</translation>
    </message>
    <message>
        <source> min na hráče</source>
        <translation> min a player</translation>
    </message>
    <message>
        <source> s za tah</source>
        <translation> s a move</translation>
    </message>
    <message>
        <source>Hod&amp;iny:</source>
        <translation>&amp;Clock:</translation>
    </message>
    <message>
        <source>Hodnoce&amp;ná hra (mění hodnocení; hrají jen přihlášení hráči)</source>
        <translation>&amp;Rated game (changes the ratings; logged-in players only)</translation>
    </message>
</context>
<context>
    <name>Texts</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Storno</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Gubra - Barvy</source>
        <translation>Gubra - Colours</translation>
    </message>
    <message>
        <source>Gubra - Jména</source>
        <translation>Gubra - Names</translation>
    </message>
    <message>
        <source>Obrázky hry se nepodařilo načíst.
Gubra se ukončí.</source>
        <translation>The game&apos;s images could not be loaded.
Gubra will close.</translation>
    </message>
    <message>
        <source>Gubra - Nápověda</source>
        <translation>Gubra - Help</translation>
    </message>
    <message>
        <source>HRÁČ%1</source>
        <translation>PLR%1</translation>
    </message>
    <message>
        <source>Uložit hru</source>
        <translation>Save game</translation>
    </message>
    <message>
        <source>Otevřít hru</source>
        <translation>Open game</translation>
    </message>
    <message>
        <source>Hry Gubry (*.gubra)</source>
        <translation>Gubra games (*.gubra)</translation>
    </message>
    <message>
        <source>Všechny soubory (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>Opravdu ukončit hru?</source>
        <translation>Really end the game?</translation>
    </message>
    <message>
        <source>Opravdu ukončit Gubru?</source>
        <translation>Really quit Gubra?</translation>
    </message>
    <message>
        <source>%1 vzdává?</source>
        <translation>%1, moving back your last move resigns. Resign?</translation>
    </message>
    <message>
        <source>%1 vzdal.</source>
        <translation>%1 resigned.</translation>
    </message>
    <message>
        <source>Na %1. místě se umístil %2.</source>
        <translation>%2 takes %1 place.</translation>
    </message>
    <message>
        <source>Na %1. místě se umístil %2.
Konec hry.</source>
        <translation>%2 takes %1 place.
Game over.</translation>
    </message>
    <message>
        <source>Gubra - Preview
Verze %1

Závod figurek do protějšího tábora (halma) pro jednoho až čtyři hráče u jednoho počítače, na čtvercové desce nebo na hvězdě.</source>
        <translation>Gubra - Preview
Version %1

A race of pieces into the opposite camp (halma) for one to four players at one computer, on a square board or a star board.</translation>
    </message>
    <message>
        <source>Gubra - Preview</source>
        <translation>Gubra - Preview</translation>
    </message>
    <message>
        <source>Gubra - Preview – na tahu %1</source>
        <translation>Gubra - Preview – %1 to move</translation>
    </message>
    <message>
        <source>klíč „%1“ je uveden dvakrát</source>
        <translation>key “%1” is given twice</translation>
    </message>
    <message>
        <source>hráč musí být číslo 1 až 4</source>
        <translation>the seat must be a number from 1 to 4</translation>
    </message>
    <message>
        <source>deska musí být square nebo star</source>
        <translation>the board must be square or star</translation>
    </message>
    <message>
        <source>počet hráčů musí být 1 až 4</source>
        <translation>the number of players must be 1 to 4</translation>
    </message>
    <message>
        <source>síla počítače musí být %1 až %2</source>
        <translation>the computer strength must be %1 to %2</translation>
    </message>
    <message>
        <source>chybí jméno</source>
        <translation>the name is missing</translation>
    </message>
    <message>
        <source>barva musí mít tvar RRGGBB</source>
        <translation>the colour must have the form RRGGBB</translation>
    </message>
    <message>
        <source>neznámý klíč „%1“</source>
        <translation>unknown key “%1”</translation>
    </message>
    <message>
        <source>text není v kódování UTF-8</source>
        <translation>the text is not UTF-8</translation>
    </message>
    <message>
        <source>řádek je delší než 200 znaků</source>
        <translation>the line is longer than 200 characters</translation>
    </message>
    <message>
        <source>tah má čtyři čísla: odkud x y, kam x y</source>
        <translation>a move has four numbers: from x y, to x y</translation>
    </message>
    <message>
        <source>soubor je větší než 1 MB</source>
        <translation>the file is larger than 1 MB</translation>
    </message>
    <message>
        <source>nastavení hry patří před tahy</source>
        <translation>the game settings belong before the moves</translation>
    </message>
    <message>
        <source>&apos;%1&apos; není celé číslo</source>
        <translation>&apos;%1&apos; is not a whole number</translation>
    </message>
    <message>
        <source>&apos;%1&apos; je příliš velké</source>
        <translation>&apos;%1&apos; is too large</translation>
    </message>
    <message>
        <source>&apos;%1&apos; je příliš malé</source>
        <translation>&apos;%1&apos; is too small</translation>
    </message>
    <message>
        <source>čtverec nehraje %1 hráč</source>
        <translation>the square board is not played by %1 player</translation>
    </message>
    <message>
        <source>čtverec nehraje %1 hráči</source>
        <translation>the square board is not played by %1 players</translation>
    </message>
    <message>
        <source>hvězdu nehraje %1 hráč</source>
        <translation>the star board is not played by %1 player</translation>
    </message>
    <message>
        <source>hvězdu nehraje %1 hráči</source>
        <translation>the star board is not played by %1 players</translation>
    </message>
    <message>
        <source>hráč %1 ve hře %2 hráčů nehraje</source>
        <translation>player %1 does not play in a game of %2 players</translation>
    </message>
    <message>
        <source>chybí řádek „board“ s deskou</source>
        <translation>the “board” line naming the board is missing</translation>
    </message>
    <message>
        <source>chybí řádek „players“ s počtem hráčů</source>
        <translation>the “players” line giving the number of players is missing</translation>
    </message>
    <message>
        <source>hra už skončila</source>
        <translation>the game is already over</translation>
    </message>
    <message>
        <source>pole %1 leží mimo desku</source>
        <translation>%1 lies outside the board</translation>
    </message>
    <message>
        <source>na poli %1 nestojí figurka hráče %2</source>
        <translation>there is no piece of player %2 on %1</translation>
    </message>
    <message>
        <source>tah %1 → %2 hráč %3 táhnout nesmí</source>
        <translation>player %3 may not move %1 → %2</translation>
    </message>
    <message>
        <source>Hru ze souboru „%1“ nelze otevřít:
řádek %2: %3.</source>
        <translation>The game in “%1” cannot be opened:
line %2: %3.</translation>
    </message>
    <message>
        <source>Hru ze souboru „%1“ nelze otevřít:
%2.</source>
        <translation>The game in “%1” cannot be opened:
%2.</translation>
    </message>
    <message>
        <source>Potvrzení</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>Informace</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Výsledky</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>Místo</source>
        <translation>Place</translation>
    </message>
    <message>
        <source>Hráč</source>
        <translation>Player</translation>
    </message>
    <message>
        <source>Barva</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>Tahů</source>
        <translation>Moves</translation>
    </message>
    <message>
        <source>Konec</source>
        <translation>Outcome</translation>
    </message>
    <message>
        <source>vzdal</source>
        <translation>resigned</translation>
    </message>
    <message>
        <source>dokončil</source>
        <translation>finished</translation>
    </message>
    <message>
        <source>%1.</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>%1 přemýšlí…</source>
        <translation>%1 is thinking…</translation>
    </message>
    <message>
        <source>Tah %1</source>
        <translation>Move %1</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>Umístění: %1</source>
        <translation>Places: %1</translation>
    </message>
    <message>
        <source>Novou hru začnete volbou Hra → Nová hra (Ctrl+N).</source>
        <translation>Start a new game with Game → New game (Ctrl+N).</translation>
    </message>
    <message>
        <source>Jméno má nejvýše %1 znaků; delší se zkrátí.</source>
        <translation>A name has at most %1 characters; a longer one is cut.</translation>
    </message>
    <message>
        <source>Hra skončila.</source>
        <translation>The game is over.</translation>
    </message>
    <message>
        <source>Tah %1 z %2 — prohlížení</source>
        <translation>Move %1 of %2 — viewing</translation>
    </message>
    <message>
        <source>Gubra - Preview – %1</source>
        <translation>Gubra - Preview – %1</translation>
    </message>
    <message>
        <source>Hra pokračuje po zavření zprávy.</source>
        <translation>The game goes on once the message is closed.</translation>
    </message>
</context>
<context>
    <name>WelcomeWindow</name>
    <message>
        <source>Vítejte</source>
        <translation>Welcome</translation>
    </message>
    <message>
        <source>Gubra je závod figurek do protějšího tábora: kdo tam první převede všechny své figurky, vyhrává. Figurka táhne na sousední pole nebo skáče přes jiné figurky.

Za kteréhokoli hráče může hrát počítač (Nastavení → Počítač hraje za), hrát se dá i po síti (Hra → Připojit se k síťové hře…) a desku si upravíte v nabídce Zobrazení.</source>
        <translation>Gubra is a race of pieces into the opposite camp: whoever brings all his pieces there first wins. A piece steps to a neighbouring space or jumps over other pieces.

The computer can play for any player (Settings → Computer plays for), you can play over the network (Game → Join a network game…), and the View menu changes how the board looks.</translation>
    </message>
    <message>
        <source>Hra proti &amp;počítači</source>
        <translation>Play against the &amp;computer</translation>
    </message>
    <message>
        <source>Hra pro &amp;dva hráče</source>
        <translation>&amp;Two players at one computer</translation>
    </message>
    <message>
        <source>&amp;Nápověda</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Pokračovat v &amp;rozehrané hře</source>
        <translation>Contin&amp;ue the unfinished game</translation>
    </message>
</context>
<context>
    <name>gubra::LanguageView</name>
    <message>
        <source>Nápovědu se nepodařilo načíst.</source>
        <translation>The help could not be loaded.</translation>
    </message>
</context>
<context>
    <name>gubra::SavedGamesView</name>
    <message>
        <source>Hru se nepodařilo uložit do souboru „%1“.
%2</source>
        <translation>The game could not be saved to “%1”.
%2</translation>
    </message>
    <message>
        <source>soubor neexistuje</source>
        <translation>the file does not exist</translation>
    </message>
    <message>
        <source>to není soubor</source>
        <translation>it is not a file</translation>
    </message>
    <message>
        <source>Síťovou hru nelze obnovit: soubor „%1“ je poškozen na řádku %2. Hra je otevřena jako uložená.</source>
        <translation>The network game cannot be taken up again: the file “%1” is damaged at line %2. The game is opened as a saved game.</translation>
    </message>
    <message>
        <source>Síťovou hru nelze obnovit: soubor „%1“ je poškozen. Hra je otevřena jako uložená.</source>
        <translation>The network game cannot be taken up again: the file “%1” is damaged. The game is opened as a saved game.</translation>
    </message>
    <message>
        <source>Rozehranou hru se nepodařilo otevřít. Smazat ji?</source>
        <translation>The unfinished game could not be opened. Delete it?</translation>
    </message>
</context>
<context>
    <name>gubra::ServerTablesView</name>
    <message>
        <source>Váš stůl má kód %1: pošlete ho přátelům.</source>
        <translation>Your table’s code is %1: send it to your friends.</translation>
    </message>
</context>
<context>
    <name>gubra::SettingsKeeper</name>
    <message>
        <source>Nastavení se nepodařilo uložit.</source>
        <translation>The settings could not be saved.</translation>
    </message>
</context>
<context>
    <name>gubra::StatisticsView</name>
    <message>
        <source>Statistiku se nepodařilo uložit.</source>
        <translation>The statistics could not be saved.</translation>
    </message>
    <message>
        <source>Opravdu vynulovat statistiku?</source>
        <translation>Really reset the statistics?</translation>
    </message>
</context>
<context>
    <name>gubra::TGubraForm</name>
    <message>
        <source>&amp;Hra</source>
        <translation>&amp;Game</translation>
    </message>
    <message>
        <source>&amp;Nová hra</source>
        <translation>&amp;New game</translation>
    </message>
    <message>
        <source>&amp;Ukončit hru</source>
        <translation>&amp;End game</translation>
    </message>
    <message>
        <source>Tah &amp;zpět</source>
        <translation>&amp;Take back</translation>
    </message>
    <message>
        <source>Tah &amp;vpřed</source>
        <translation>&amp;Redo</translation>
    </message>
    <message>
        <source>U&amp;ložit hru…</source>
        <translation>&amp;Save game…</translation>
    </message>
    <message>
        <source>&amp;Otevřít hru…</source>
        <translation>&amp;Open game…</translation>
    </message>
    <message>
        <source>&amp;Konec</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>&amp;Nastavení</source>
        <translation>&amp;Settings</translation>
    </message>
    <message>
        <source>Č&amp;tverec</source>
        <translation>&amp;Square</translation>
    </message>
    <message>
        <source>&amp;Hvězda</source>
        <translation>S&amp;tar</translation>
    </message>
    <message>
        <source>&amp;4 hráči</source>
        <translation>&amp;4 players</translation>
    </message>
    <message>
        <source>&amp;3 hráči</source>
        <translation>&amp;3 players</translation>
    </message>
    <message>
        <source>&amp;2 hráči</source>
        <translation>&amp;2 players</translation>
    </message>
    <message>
        <source>&amp;1 hráč</source>
        <translation>&amp;1 player</translation>
    </message>
    <message>
        <source>&amp;Počítač hraje za</source>
        <translation>Com&amp;puter plays for</translation>
    </message>
    <message>
        <source>hráče &amp;%1</source>
        <translation>Player &amp;%1</translation>
    </message>
    <message>
        <source>&amp;Síla počítače</source>
        <translation>Computer st&amp;rength</translation>
    </message>
    <message>
        <source>&amp;Barvy hráčů…</source>
        <translation>Player &amp;colours…</translation>
    </message>
    <message>
        <source>&amp;Jména hráčů…</source>
        <translation>Player &amp;names…</translation>
    </message>
    <message>
        <source>&amp;Zobrazení</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>&amp;Možné tahy</source>
        <translation>&amp;Possible moves</translation>
    </message>
    <message>
        <source>&amp;Poslední tah</source>
        <translation>&amp;Last move</translation>
    </message>
    <message>
        <source>&amp;Animace tahů</source>
        <translation>Move &amp;animation</translation>
    </message>
    <message>
        <source>&amp;Možnosti</source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>Načíst &amp;standardní nastavení</source>
        <translation>Load &amp;default settings</translation>
    </message>
    <message>
        <source>&amp;Uložit nastavení</source>
        <translation>&amp;Save settings</translation>
    </message>
    <message>
        <source>Při ukončení &amp;ukládat nastavení</source>
        <translation>Save settings on &amp;exit</translation>
    </message>
    <message>
        <source>&amp;Jazyk</source>
        <translation>&amp;Language</translation>
    </message>
    <message>
        <source>Ná&amp;pověda</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;Témata nápovědy</source>
        <translation>Help &amp;topics</translation>
    </message>
    <message>
        <source>&amp;O aplikaci</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>&amp;Poradit tah</source>
        <translation>&amp;Hint</translation>
    </message>
    <message>
        <source>&amp;Stavový řádek</source>
        <translation>&amp;Status line</translation>
    </message>
    <message>
        <source>Výsledky na &amp;konci hry</source>
        <translation>&amp;Results at the end</translation>
    </message>
    <message>
        <source>&amp;Velikost okna měnitelná</source>
        <translation>Resi&amp;zable window</translation>
    </message>
    <message>
        <source>Výrazné &amp;figurky</source>
        <translation>&amp;High-contrast pieces</translation>
    </message>
    <message>
        <source>Připojit se k &amp;síťové hře…</source>
        <translation>&amp;Join a network game…</translation>
    </message>
    <message>
        <source>Založit síťovou &amp;hru…</source>
        <translation>Host a network &amp;game…</translation>
    </message>
    <message>
        <source>Ú&amp;vod…</source>
        <translation>&amp;Welcome…</translation>
    </message>
    <message>
        <source>Pok&amp;račovat v rozehrané hře</source>
        <translation>Contin&amp;ue the unfinished game</translation>
    </message>
    <message>
        <source>Statis&amp;tika…</source>
        <translation>St&amp;atistics…</translation>
    </message>
    <message>
        <source>&amp;Zvuky</source>
        <translation>So&amp;unds</translation>
    </message>
    <message>
        <source>Seznam &amp;tahů</source>
        <translation>Mo&amp;ve list</translation>
    </message>
    <message>
        <source>Hrát na s&amp;erveru…</source>
        <translation>Play on a ser&amp;ver…</translation>
    </message>
    <message>
        <source>&amp;Chat</source>
        <translation>&amp;Chat</translation>
    </message>
</context>
</TS>
