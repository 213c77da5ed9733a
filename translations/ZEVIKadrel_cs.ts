<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cs" sourcelanguage="en">
<context>
    <name>AbstractDownloader</name>
    <message>
        <source>The download is larger than %1 bytes.</source>
        <translation>Stahovaná data jsou větší než %1 bajtů.</translation>
    </message>
    <message>
        <source>Unable to write the downloaded data: %1</source>
        <translation>Stažená data nelze zapsat: %1</translation>
    </message>
</context>
<context>
    <name>CProgTabs</name>
    <message>
        <source>%1. %2 Version %3</source>
        <translation>%1. %2 verze %3</translation>
    </message>
</context>
<context>
    <name>Config</name>
    <message>
        <source>Red</source>
        <translation>Červený</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Modrý</translation>
    </message>
</context>
<context>
    <name>DatabaseManager</name>
    <message>
        <source>Database reinitialization</source>
        <translation>Znovuvytvoření databáze</translation>
    </message>
</context>
<context>
    <name>DeviceUpdater</name>
    <message>
        <source>Please reconnect your device to the USB Adapter.</source>
        <translation>Připojte prosím zařízení znovu k USB adaptéru.</translation>
    </message>
    <message>
        <source>Device Disconnected</source>
        <translation>Zařízení odpojeno</translation>
    </message>
    <message>
        <source>Update finished</source>
        <translation>Aktualizace dokončena</translation>
    </message>
    <message>
        <source>Device detected</source>
        <translation>Zařízení nalezeno</translation>
    </message>
    <message>
        <source>Error getting device info</source>
        <translation>Chyba při čtení informací o zařízení</translation>
    </message>
    <message>
        <source>Connected: ID = [%1:%2], Firmware ver.: &lt;b&gt;%3&lt;/b&gt; &lt;i&gt;(HW=%4, BL=%5)&lt;/i&gt;</source>
        <translation>Připojeno: ID = [%1:%2], verze firmwaru: &lt;b&gt;%3&lt;/b&gt; &lt;i&gt;(HW=%4, BL=%5)&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Invalid update file.</source>
        <translation>Neplatný soubor aktualizace.</translation>
    </message>
    <message>
        <source>Unable to open the update file.</source>
        <translation>Soubor aktualizace nelze otevřít.</translation>
    </message>
    <message>
        <source>Error while programming the device. Retrying.</source>
        <translation>Chyba při programování zařízení. Zkouším znovu.</translation>
    </message>
</context>
<context>
    <name>DialogConfig</name>
    <message>
        <source>Configuration</source>
        <translation>Nastavení</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>Základní</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Jazyk</translation>
    </message>
    <message>
        <source>Note: The language change will take effect after restart!</source>
        <translation>Poznámka: Změna jazyka se projeví po restartu programu!</translation>
    </message>
    <message>
        <source>Select communication port</source>
        <translation>Výběr komunikačního portu</translation>
    </message>
    <message>
        <source>COM Port</source>
        <translation>Port COM</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Obnovit</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Select joystick</source>
        <translation>Výběr joysticku</translation>
    </message>
    <message>
        <source>Use joystick</source>
        <translation>Použít joystick</translation>
    </message>
    <message>
        <source>Delete program cache</source>
        <translation>Smazat mezipaměť programu</translation>
    </message>
    <message>
        <source>Delete cached sensors</source>
        <translation>Smazat uložená čidla</translation>
    </message>
    <message>
        <source>Delete cached maps</source>
        <translation>Smazat uložené mapy</translation>
    </message>
    <message>
        <source>Delete cached firmware updates</source>
        <translation>Smazat stažené aktualizace firmwaru</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Smazat</translation>
    </message>
    <message>
        <source>Open &quot;Transmitter Wizard&quot; after connecting the transmitter</source>
        <translation>Po připojení vysílače otevřít „Průvodce vysílačem“</translation>
    </message>
    <message>
        <source>Check for updates on startup</source>
        <translation>Při spuštění hledat aktualizace</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>Zobrazení</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Motiv</translation>
    </message>
    <message>
        <source>Apps sources</source>
        <translation>Zdroje aplikací</translation>
    </message>
    <message>
        <source>Info: One repository per line in the following format:</source>
        <translation>Informace: jeden repozitář na řádek v tomto formátu:</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Žádný</translation>
    </message>
    <message>
        <source>%1	Axes: %2</source>
        <translation>%1	Osy: %2</translation>
    </message>
    <message>
        <source>Test (%1)</source>
        <translation>Test (%1)</translation>
    </message>
    <message>
        <source>Opened</source>
        <translation>otevřen</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>zavřen</translation>
    </message>
    <message>
        <source>Device: %1</source>
        <translation>Zařízení: %1</translation>
    </message>
    <message>
        <source>Delete cache (deleted)</source>
        <translation>Smazat mezipaměť (smazáno)</translation>
    </message>
</context>
<context>
    <name>DialogLoadLayout</name>
    <message>
        <source>Select layout</source>
        <translation>Výběr rozvržení</translation>
    </message>
    <message>
        <source>Select layout from the list</source>
        <translation>Vyberte rozvržení ze seznamu</translation>
    </message>
    <message>
        <source>Delete layout</source>
        <translation>Smazat rozvržení</translation>
    </message>
    <message>
        <source>Date: %1&lt;br&gt;%2</source>
        <translation>Datum: %1&lt;br&gt;%2</translation>
    </message>
    <message>
        <source>d-M-yyyy</source>
        <translation>d. M. yyyy</translation>
    </message>
    <message>
        <source>&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;%2&lt;br&gt;&lt;br&gt;&lt;i&gt;Created: %3&lt;/i&gt;</source>
        <translation>&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;%2&lt;br&gt;&lt;br&gt;&lt;i&gt;Vytvořeno: %3&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Potvrzení</translation>
    </message>
    <message>
        <source>Really delete layout?</source>
        <translation>Opravdu smazat rozvržení?</translation>
    </message>
</context>
<context>
    <name>DialogSaveLayout</name>
    <message>
        <source>Save layout to database</source>
        <translation>Uložit rozvržení do databáze</translation>
    </message>
    <message>
        <source>Save layout</source>
        <translation>Uložit rozvržení</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Obrázek</translation>
    </message>
    <message>
        <source>Layout name</source>
        <translation>Název rozvržení</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Popis</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Informace</translation>
    </message>
    <message>
        <source>Please set the layout name</source>
        <translation>Zadejte prosím název rozvržení</translation>
    </message>
    <message>
        <source>Layout error</source>
        <translation>Chyba rozvržení</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to save layout:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Rozvržení nelze uložit:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
</context>
<context>
    <name>FileDownloader</name>
    <message>
        <source>Unexpected error: Unable to open in memory buffer!</source>
        <translation>Neočekávaná chyba: vyrovnávací paměť nelze otevřít!</translation>
    </message>
</context>
<context>
    <name>FileReplacer</name>
    <message>
        <source>%1 is a folder</source>
        <translation>%1 je složka</translation>
    </message>
    <message>
        <source>Unable to write %1</source>
        <translation>%1 nelze zapsat</translation>
    </message>
    <message>
        <source>%1 was not opened</source>
        <translation>%1 nebyl otevřen</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Zrušeno</translation>
    </message>
</context>
<context>
    <name>FormAbout</name>
    <message>
        <source>&lt;h2&gt;ZEVI&lt;/h2&gt;&lt;h3&gt;ZEVI Kadrel  &lt;i&gt;V %1&lt;/i&gt;&lt;/h3&gt;&lt;p&gt;ZEVI&lt;br&gt;Example Street 1&lt;br&gt;000 00 Example City&lt;/p&gt;&lt;table cellspacing=&quot;0&quot;&gt;&lt;tr&gt;&lt;td&gt;Tel.:&lt;/td&gt;&lt;td style=&quot;padding-left: 2ex&quot;&gt;+000 000 000 001&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;/td&gt;&lt;td style=&quot;padding-left: 2ex&quot;&gt;+000 000 000 002&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;/td&gt;&lt;td&gt;&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;E-mail:&lt;/td&gt;&lt;td style=&quot;padding-left: 2ex&quot;&gt;&lt;a href=&quot;mailto:info@zevi.example&quot;&gt;info@zevi.example&lt;/a&gt;&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Web:&lt;/td&gt;&lt;td style=&quot;padding-left: 2ex&quot;&gt;&lt;a href=&quot;https://www.zevi.example&quot;&gt;www.zevi.example&lt;/a&gt;&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;&lt;p&gt;Compiled with Qt %2, %3&lt;br&gt;%4&lt;/p&gt;</source>
        <translation>&lt;h2&gt;ZEVI&lt;/h2&gt;&lt;h3&gt;ZEVI Kadrel  &lt;i&gt;V %1&lt;/i&gt;&lt;/h3&gt;&lt;p&gt;ZEVI&lt;br&gt;Example Street 1&lt;br&gt;000 00 Example City&lt;/p&gt;&lt;table cellspacing=&quot;0&quot;&gt;&lt;tr&gt;&lt;td&gt;Tel.:&lt;/td&gt;&lt;td style=&quot;padding-left: 2ex&quot;&gt;+000 000 000 001&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;/td&gt;&lt;td style=&quot;padding-left: 2ex&quot;&gt;+000 000 000 002&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;/td&gt;&lt;td&gt;&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;E-mail:&lt;/td&gt;&lt;td style=&quot;padding-left: 2ex&quot;&gt;&lt;a href=&quot;mailto:info@zevi.example&quot;&gt;info@zevi.example&lt;/a&gt;&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Web:&lt;/td&gt;&lt;td style=&quot;padding-left: 2ex&quot;&gt;&lt;a href=&quot;https://www.zevi.example&quot;&gt;www.zevi.example&lt;/a&gt;&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;&lt;p&gt;Zkompilováno s Qt %2, %3&lt;br&gt;%4&lt;/p&gt;</translation>
    </message>
    <message>
        <source>About</source>
        <translation>O programu</translation>
    </message>
</context>
<context>
    <name>LogFileLoader</name>
    <message>
        <source>Sensor</source>
        <translation>Čidlo</translation>
    </message>
</context>
<context>
    <name>Logger</name>
    <message>
        <source>Application exit</source>
        <translation>Ukončení aplikace</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>ZEVI Kadrel</source>
        <translation>ZEVI Kadrel</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Soubor</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Rozvržení</translation>
    </message>
    <message>
        <source>Playback</source>
        <translation>Přehrávání</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Nástroje</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Nápověda</translation>
    </message>
    <message>
        <source>Open log file</source>
        <translation>Otevřít soubor záznamu</translation>
    </message>
    <message>
        <source>Select &amp; open log file</source>
        <translation>Vybrat a otevřít soubor záznamu</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Close log file</source>
        <translation>Zavřít soubor záznamu</translation>
    </message>
    <message>
        <source>Ctrl+F4</source>
        <translation>Ctrl+F4</translation>
    </message>
    <message>
        <source>Export log file</source>
        <translation>Exportovat soubor záznamu</translation>
    </message>
    <message>
        <source>Reset toolbars</source>
        <translation>Obnovit panely nástrojů</translation>
    </message>
    <message>
        <source>Reset toolbars to the default state</source>
        <translation>Vrátit panely nástrojů do výchozího stavu</translation>
    </message>
    <message>
        <source>Configuration...</source>
        <translation>Nastavení...</translation>
    </message>
    <message>
        <source>Opens configuraiton dialog</source>
        <translation>Otevře dialog nastavení</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Konec</translation>
    </message>
    <message>
        <source>Exits the application</source>
        <translation>Ukončí aplikaci</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>Load layout</source>
        <translation>Načíst rozvržení</translation>
    </message>
    <message>
        <source>Save layout</source>
        <translation>Uložit rozvržení</translation>
    </message>
    <message>
        <source>Export layout...</source>
        <translation>Exportovat rozvržení...</translation>
    </message>
    <message>
        <source>Export current layout to file</source>
        <translation>Exportovat aktuální rozvržení do souboru</translation>
    </message>
    <message>
        <source>Import layout...</source>
        <translation>Importovat rozvržení...</translation>
    </message>
    <message>
        <source>Import layout from file</source>
        <translation>Importovat rozvržení ze souboru</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>Přehrát/Pozastavit</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Zastavit</translation>
    </message>
    <message>
        <source>.</source>
        <translation>.</translation>
    </message>
    <message>
        <source>Next Step</source>
        <translation>Další krok</translation>
    </message>
    <message>
        <source>Ctrl+Right</source>
        <translation>Ctrl+Right</translation>
    </message>
    <message>
        <source>Previous Step</source>
        <translation>Předchozí krok</translation>
    </message>
    <message>
        <source>Ctrl+Left</source>
        <translation>Ctrl+Left</translation>
    </message>
    <message>
        <source>Increase Rate</source>
        <translation>Zvýšit rychlost</translation>
    </message>
    <message>
        <source>Ctrl+Up</source>
        <translation>Ctrl+Up</translation>
    </message>
    <message>
        <source>Decrease Rate</source>
        <translation>Snížit rychlost</translation>
    </message>
    <message>
        <source>Ctrl+Down</source>
        <translation>Ctrl+Down</translation>
    </message>
    <message>
        <source>Reset Rate</source>
        <translation>Výchozí rychlost</translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation>Ctrl+R</translation>
    </message>
    <message>
        <source>Start Real-Time Recording</source>
        <translation>Spustit záznam v reálném čase</translation>
    </message>
    <message>
        <source>Ctrl+Shift+R</source>
        <translation>Ctrl+Shift+R</translation>
    </message>
    <message>
        <source>Device Updater</source>
        <translation>Aktualizace zařízení</translation>
    </message>
    <message>
        <source>Corvo-EF Emulator</source>
        <translation>Emulátor Corvo-EF</translation>
    </message>
    <message>
        <source>Appkiln</source>
        <translation>Appkiln</translation>
    </message>
    <message>
        <source>Transmitter Wizard</source>
        <translation>Průvodce vysílačem</translation>
    </message>
    <message>
        <source>QUIBEX taska</source>
        <translation>QUIBEX taska</translation>
    </message>
    <message>
        <source>TRAKON Import</source>
        <translation>Import z TRAKON</translation>
    </message>
    <message>
        <source>Help contents</source>
        <translation>Obsah nápovědy</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>Changelog</source>
        <translation>Seznam změn</translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>Zkontrolovat aktualizace</translation>
    </message>
    <message>
        <source>About</source>
        <translation>O programu</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Chyba</translation>
    </message>
    <message>
        <source>&lt;b&gt;Error loading database&lt;/b&gt;&lt;br&gt;&lt;br&gt;Exiting...</source>
        <translation>&lt;b&gt;Chyba při načítání databáze&lt;/b&gt;&lt;br&gt;&lt;br&gt;Program se ukončuje...</translation>
    </message>
    <message>
        <source>Checking for testing builds is enabled! Start with &quot;-disabletest&quot; parameter to disable.</source>
        <translation>Hledání testovacích verzí je zapnuto! Vypnete je spuštěním s parametrem &quot;-disabletest&quot;.</translation>
    </message>
    <message>
        <source>Error creating user data</source>
        <translation>Chyba při vytváření uživatelských dat</translation>
    </message>
    <message>
        <source>&lt;b&gt;Configuration not loaded&lt;/b&gt;&lt;br&gt;&lt;br&gt;Reinitializing...</source>
        <translation>&lt;b&gt;Nastavení nebylo načteno&lt;/b&gt;&lt;br&gt;&lt;br&gt;Vytváří se znovu...</translation>
    </message>
    <message>
        <source>Error while closing</source>
        <translation>Chyba při zavírání</translation>
    </message>
    <message>
        <source>Unable to save application data</source>
        <translation>Data aplikace nelze uložit</translation>
    </message>
    <message>
        <source>Unable to save configuration</source>
        <translation>Nastavení nelze uložit</translation>
    </message>
    <message>
        <source>Critical Error</source>
        <translation>Kritická chyba</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Znovu připojit</translation>
    </message>
    <message>
        <source>Serial port connected</source>
        <translation>Sériový port připojen</translation>
    </message>
    <message>
        <source>Serial port closed</source>
        <translation>Sériový port zavřen</translation>
    </message>
    <message numerus="yes">
        <source>&lt;b&gt;%n logs were downloaded.&lt;/b&gt;&lt;br&gt;&lt;br&gt;Storing several logs at once is not available in this version; download the logs one at a time.</source>
        <translation>
            <numerusform>&lt;b&gt;Byl stažen %n záznam.&lt;/b&gt;&lt;br&gt;&lt;br&gt;Ukládání více záznamů najednou není v této verzi k dispozici; stahujte záznamy po jednom.</numerusform>
            <numerusform>&lt;b&gt;Byly staženy %n záznamy.&lt;/b&gt;&lt;br&gt;&lt;br&gt;Ukládání více záznamů najednou není v této verzi k dispozici; stahujte záznamy po jednom.</numerusform>
            <numerusform>&lt;b&gt;Bylo staženo %n záznamů.&lt;/b&gt;&lt;br&gt;&lt;br&gt;Ukládání více záznamů najednou není v této verzi k dispozici; stahujte záznamy po jednom.</numerusform>
        </translation>
    </message>
    <message>
        <source>Save as KML file</source>
        <translation>Uložit jako soubor KML</translation>
    </message>
    <message>
        <source>KML files (*.kml);;All files(*.*)</source>
        <translation>Soubory KML (*.kml);;Všechny soubory(*.*)</translation>
    </message>
    <message>
        <source>Sensor Error</source>
        <translation>Chyba čidla</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export KML file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;Sensor doesn&apos;t exist&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Soubor KML nelze exportovat:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;Čidlo neexistuje&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export KML file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;Sensor has no samples&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Soubor KML nelze exportovat:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;Čidlo nemá žádné hodnoty&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>KML Export Error</source>
        <translation>Chyba exportu KML</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export KML file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Soubor KML nelze exportovat:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Another log file is being opened.</source>
        <translation>Právě se otevírá jiný soubor záznamu.</translation>
    </message>
    <message>
        <source>Opening the log file %1...</source>
        <translation>Otevírá se soubor záznamu %1...</translation>
    </message>
    <message>
        <source>Opening the log file was cancelled.</source>
        <translation>Otevírání souboru záznamu bylo zrušeno.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to load the logfile:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Soubor záznamu nelze načíst:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Open ZEVI Corvo log file</source>
        <translation>Otevřít soubor záznamu ZEVI Corvo</translation>
    </message>
    <message>
        <source>Log files (*.log *.zml *.nmea *.txt);;All files(*.*)</source>
        <translation>Soubory záznamů (*.log *.zml *.nmea *.txt);;Všechny soubory(*.*)</translation>
    </message>
    <message>
        <source>ZEVI Kadrel: Data Window</source>
        <translation>ZEVI Kadrel: Okno dat</translation>
    </message>
    <message>
        <source>Layout error</source>
        <translation>Chyba rozvržení</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to import default layout file&lt;/b&gt;</source>
        <translation>&lt;b&gt;Soubor výchozího rozvržení nelze importovat&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Save layout as</source>
        <translation>Uložit rozvržení jako</translation>
    </message>
    <message>
        <source>JSON data files (*.jsn);;All files(*.*)</source>
        <translation>Datové soubory JSON (*.jsn);;Všechny soubory(*.*)</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to save layout file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Soubor rozvržení nelze uložit:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Import layout</source>
        <translation>Importovat rozvržení</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to import layout file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Soubor rozvržení nelze importovat:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to load layout:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Rozvržení nelze načíst:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Opening the stored log...</source>
        <translation>Otevírá se uložený záznam...</translation>
    </message>
    <message>
        <source>Opening the log was cancelled.</source>
        <translation>Otevírání záznamu bylo zrušeno.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to load the logfile&lt;/b&gt;</source>
        <translation>&lt;b&gt;Soubor záznamu nelze načíst&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to load layout for model:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;Loading default layout now...</source>
        <translation>&lt;b&gt;Rozvržení modelu nelze načíst:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;Načítá se výchozí rozvržení...</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to save session for the current model:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Relaci aktuálního modelu nelze uložit:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Save as Log file</source>
        <translation>Uložit jako soubor záznamu</translation>
    </message>
    <message>
        <source>LOG files (*.log);;All files(*.*)</source>
        <translation>Soubory LOG (*.log);;Všechny soubory(*.*)</translation>
    </message>
    <message>
        <source>Exporting the log file %1...</source>
        <translation>Exportuje se soubor záznamu %1...</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export log file&lt;/b&gt;&lt;br&gt;Error writing to disk</source>
        <translation>&lt;b&gt;Soubor záznamu nelze exportovat&lt;/b&gt;&lt;br&gt;Chyba zápisu na disk</translation>
    </message>
    <message>
        <source>index-en.html</source>
        <translation>index-cs.html</translation>
    </message>
    <message>
        <source>changelog-en.html</source>
        <translation>changelog-en.html</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Záznam</translation>
    </message>
    <message>
        <source>Start real-time telemetry</source>
        <translation>Spustit telemetrii v reálném čase</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pozastavit</translation>
    </message>
    <message>
        <source>Pause real-time telemetry</source>
        <translation>Pozastavit telemetrii v reálném čase</translation>
    </message>
    <message>
        <source>Stop real-time telemetry</source>
        <translation>Zastavit telemetrii v reálném čase</translation>
    </message>
    <message>
        <source>Telemetry recording controls</source>
        <translation>Ovládání záznamu telemetrie</translation>
    </message>
    <message>
        <source>Telemetry playback controls</source>
        <translation>Ovládání přehrávání telemetrie</translation>
    </message>
    <message>
        <source>Position in time</source>
        <translation>Pozice v čase</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Čas</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Přehrát</translation>
    </message>
    <message>
        <source>Start/pause playback</source>
        <translation>Spustit/pozastavit přehrávání</translation>
    </message>
    <message>
        <source>Stop playback</source>
        <translation>Zastavit přehrávání</translation>
    </message>
    <message>
        <source>New &lt;i&gt;testing&lt;/i&gt; version of ZEVI Kadrel is available: &lt;b&gt;%1&lt;/b&gt;.&lt;br&gt;&lt;br&gt;Close the program and download the update?</source>
        <translation>Je k dispozici nová &lt;i&gt;testovací&lt;/i&gt; verze ZEVI Kadrel: &lt;b&gt;%1&lt;/b&gt;.&lt;br&gt;&lt;br&gt;Zavřít program a stáhnout aktualizaci?</translation>
    </message>
    <message>
        <source>New version of ZEVI Kadrel is available: &lt;b&gt;%1&lt;/b&gt;.&lt;br&gt;&lt;br&gt;Close the program and download the update?</source>
        <translation>Je k dispozici nová verze ZEVI Kadrel: &lt;b&gt;%1&lt;/b&gt;.&lt;br&gt;&lt;br&gt;Zavřít program a stáhnout aktualizaci?</translation>
    </message>
    <message>
        <source>ZEVI Kadrel Update</source>
        <translation>Aktualizace ZEVI Kadrel</translation>
    </message>
    <message>
        <source>Unable to start the updater, please update manually.</source>
        <translation>Aktualizační program nelze spustit, aktualizujte prosím ručně.</translation>
    </message>
    <message>
        <source>New definition of device updates from &lt;b&gt;%1&lt;/b&gt; is available.&lt;br&gt;&lt;br&gt;Download the definition?</source>
        <translation>Je k dispozici nová definice aktualizací zařízení z &lt;b&gt;%1&lt;/b&gt;.&lt;br&gt;&lt;br&gt;Stáhnout definici?</translation>
    </message>
    <message>
        <source>Error getting device updates</source>
        <translation>Chyba při stahování aktualizací zařízení</translation>
    </message>
    <message>
        <source>Downloading device updates: %1%</source>
        <translation>Stahují se aktualizace zařízení: %1%</translation>
    </message>
    <message>
        <source>You are using the latest version of ZEVI Kadrel (%1)</source>
        <translation>Používáte nejnovější verzi ZEVI Kadrel (%1)</translation>
    </message>
    <message>
        <source>You have the lastest definition of device updates</source>
        <translation>Máte nejnovější definici aktualizací zařízení</translation>
    </message>
    <message>
        <source>Connection error</source>
        <translation>Chyba připojení</translation>
    </message>
    <message>
        <source>&lt;b&gt;Update not available:&lt;/b&gt; %1</source>
        <translation>&lt;b&gt;Aktualizace není k dispozici:&lt;/b&gt; %1</translation>
    </message>
    <message>
        <source>%1 could not be started: %2</source>
        <translation>%1 nelze spustit: %2</translation>
    </message>
    <message>
        <source>The program file %1 was not found.</source>
        <translation>Soubor programu %1 nebyl nalezen.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to start the program:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Program nelze spustit:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
</context>
<context>
    <name>ModelFolderTree</name>
    <message>
        <source>(%1 folders, %2 logs)</source>
        <translation>(složky: %1, záznamy: %2)</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Soubor</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Podrobnosti</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
</context>
<context>
    <name>ModelTableModel</name>
    <message>
        <source>Filename</source>
        <translation>Název souboru</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Popis</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Snímek obrazovky</translation>
    </message>
    <message>
        <source>Model Data</source>
        <translation>Data modelu</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Rozvržení</translation>
    </message>
    <message>
        <source>Created</source>
        <translation>Vytvořeno</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Změněno</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Sensor</source>
        <translation>Čidlo</translation>
    </message>
    <message>
        <source>Alarm: %1</source>
        <translation>Alarm: %1</translation>
    </message>
</context>
<context>
    <name>QTextBrowser</name>
    <message>
        <source>Loading...</source>
        <translation>Načítá se...</translation>
    </message>
    <message>
        <source>Connection error.</source>
        <translation>Chyba připojení.</translation>
    </message>
</context>
<context>
    <name>SDLJoystick</name>
    <message>
        <source>Not connected (%1)</source>
        <translation>Nepřipojen (%1)</translation>
    </message>
</context>
<context>
    <name>SaveFileDownloader</name>
    <message>
        <source>Unable to open output file: %1. Download failed.</source>
        <translation>Výstupní soubor nelze otevřít: %1. Stahování selhalo.</translation>
    </message>
    <message>
        <source>Unable to save output file &apos;%1&apos;.</source>
        <translation>Výstupní soubor &apos;%1&apos; nelze uložit.</translation>
    </message>
    <message>
        <source>Downloaded file hash does not match.</source>
        <translation>Kontrolní součet staženého souboru nesouhlasí.</translation>
    </message>
</context>
<context>
    <name>SensorsModel</name>
    <message>
        <source>Sensor param</source>
        <translation>Parametr čidla</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Jednotka</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Informace</translation>
    </message>
    <message>
        <source>%1. Param</source>
        <translation>%1. parametr</translation>
    </message>
    <message>
        <source>(%1 items)</source>
        <translation>(položky: %1)</translation>
    </message>
    <message>
        <source>Unnamed sensor</source>
        <translation>Nepojmenované čidlo</translation>
    </message>
</context>
<context>
    <name>SerialComboBox</name>
    <message>
        <source>None</source>
        <translation>Žádný</translation>
    </message>
</context>
<context>
    <name>SerialPortWrapper</name>
    <message>
        <source>TAVO Bus: Device disconnected</source>
        <translation>TAVO Bus: zařízení odpojeno</translation>
    </message>
    <message>
        <source>TAVO Bus: Error reading device</source>
        <translation>TAVO Bus: chyba čtení zařízení</translation>
    </message>
    <message>
        <source>TAVO Bus: Error writing device</source>
        <translation>TAVO Bus: chyba zápisu do zařízení</translation>
    </message>
    <message>
        <source>Unable to open serial port %1.
Error: %2</source>
        <translation>Sériový port %1 nelze otevřít.
Chyba: %2</translation>
    </message>
    <message>
        <source>Unable to set serial port parameters!
Error: %1</source>
        <translation>Parametry sériového portu nelze nastavit!
Chyba: %1</translation>
    </message>
    <message>
        <source>&lt;b&gt;Serial port error:&lt;/b&gt;&lt;br&gt;%1</source>
        <translation>&lt;b&gt;Chyba sériového portu:&lt;/b&gt;&lt;br&gt;%1</translation>
    </message>
</context>
<context>
    <name>TRAKONImporter</name>
    <message>
        <source>USB adapter not found</source>
        <translation>USB adaptér nenalezen</translation>
    </message>
    <message>
        <source>Download error</source>
        <translation>Chyba stahování</translation>
    </message>
    <message>
        <source>No TRAKON module detected.</source>
        <translation>Nebyl nalezen žádný modul TRAKON.</translation>
    </message>
</context>
<context>
    <name>TelemetryData</name>
    <message>
        <source>The log file ends early: its incomplete last line was left out.</source>
        <translation>Soubor záznamu končí předčasně: jeho neúplný poslední řádek byl vynechán.</translation>
    </message>
</context>
<context>
    <name>UnknownWindow</name>
    <message>
        <source>&quot;%1&quot; is not available in this version.</source>
        <translation>„%1“ není v této verzi k dispozici.</translation>
    </message>
    <message>
        <source>The window stays in the layout as it is.</source>
        <translation>Okno zůstává v rozvržení beze změny.</translation>
    </message>
</context>
<context>
    <name>WidgetContainer</name>
    <message>
        <source>Menu</source>
        <translation>Nabídka</translation>
    </message>
    <message>
        <source>Set window type</source>
        <translation>Nastavit typ okna</translation>
    </message>
    <message>
        <source>Add window horizontally</source>
        <translation>Přidat okno vodorovně</translation>
    </message>
    <message>
        <source>Add window vertically</source>
        <translation>Přidat okno svisle</translation>
    </message>
    <message>
        <source>Undock window</source>
        <translation>Uvolnit okno</translation>
    </message>
    <message>
        <source>Copy window properties</source>
        <translation>Kopírovat vlastnosti okna</translation>
    </message>
    <message>
        <source>Paste window properties</source>
        <translation>Vložit vlastnosti okna</translation>
    </message>
    <message>
        <source>Remove window</source>
        <translation>Odebrat okno</translation>
    </message>
    <message>
        <source>ZEVI Kadrel: Data Window</source>
        <translation>ZEVI Kadrel: Okno dat</translation>
    </message>
</context>
<context>
    <name>WidgetFactory</name>
    <message>
        <source>Model selection</source>
        <translation>Výběr modelu</translation>
    </message>
    <message>
        <source>Chart</source>
        <translation>Graf</translation>
    </message>
    <message>
        <source>GPS map</source>
        <translation>Mapa GPS</translation>
    </message>
    <message>
        <source>Available telemetry</source>
        <translation>Dostupná telemetrie</translation>
    </message>
    <message>
        <source>Device Explorer</source>
        <translation>Průzkumník zařízení</translation>
    </message>
    <message>
        <source>ZEVI RSS reader</source>
        <translation>Čtečka RSS ZEVI</translation>
    </message>
    <message>
        <source>Actual values</source>
        <translation>Aktuální hodnoty</translation>
    </message>
    <message>
        <source>Data table</source>
        <translation>Tabulka dat</translation>
    </message>
    <message>
        <source>Dial</source>
        <translation>Ručkový ukazatel</translation>
    </message>
    <message>
        <source>Artificial horizon</source>
        <translation>Umělý horizont</translation>
    </message>
</context>
<context>
    <name>WidgetGraph</name>
    <message>
        <source>Visualization menu</source>
        <translation>Nabídka zobrazení</translation>
    </message>
    <message>
        <source>Show alarms (%1 items)</source>
        <translation>Zobrazit alarmy (položky: %1)</translation>
    </message>
    <message>
        <source>Show time grid</source>
        <translation>Zobrazit časovou mřížku</translation>
    </message>
    <message>
        <source>Reset timeline</source>
        <translation>Obnovit časovou osu</translation>
    </message>
    <message>
        <source>Export image...</source>
        <translation>Exportovat obrázek...</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Motiv</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Bílý</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Černý</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Šedý</translation>
    </message>
    <message>
        <source>Properties...</source>
        <translation>Vlastnosti...</translation>
    </message>
    <message>
        <source>Auto zoom</source>
        <translation>Automatické přiblížení</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Odebrat</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>Odebrat vše</translation>
    </message>
</context>
<context>
    <name>WidgetLogSensors</name>
    <message>
        <source>Export to KML...</source>
        <translation>Exportovat do KML...</translation>
    </message>
    <message>
        <source>Exports the GPS path to KML</source>
        <translation>Exportuje trasu GPS do KML</translation>
    </message>
    <message>
        <source>Delete sensors</source>
        <translation>Smazat čidla</translation>
    </message>
    <message>
        <source>Delete sensor list</source>
        <translation>Smazat seznam čidel</translation>
    </message>
    <message>
        <source>Realtime logging</source>
        <translation>Záznam v reálném čase</translation>
    </message>
    <message>
        <source>Start/stop real-time logging</source>
        <translation>Spustit/zastavit záznam v reálném čase</translation>
    </message>
</context>
<context>
    <name>WorkWait</name>
    <message>
        <source>Cancel</source>
        <translation>Zrušit</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>Ruší se...</translation>
    </message>
</context>
</TS>
