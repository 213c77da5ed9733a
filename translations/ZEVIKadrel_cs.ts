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
    <message>
        <source>The server stopped answering.</source>
        <translation>Server přestal odpovídat.</translation>
    </message>
    <message>
        <source>The download ended early: %1 of %2 bytes arrived.</source>
        <translation>Stahování skončilo předčasně: dorazilo %1 z %2 bajtů.</translation>
    </message>
</context>
<context>
    <name>AppDownloader</name>
    <message>
        <source>Unable to create folder %1.</source>
        <translation>Složku %1 nelze vytvořit.</translation>
    </message>
    <message>
        <source>The destination &quot;%1&quot; lies outside the apps folder.</source>
        <translation>Cíl „%1“ leží mimo složku aplikací.</translation>
    </message>
    <message>
        <source>File &quot;%1&quot; hash validation failed.</source>
        <translation>Ověření kontrolního součtu souboru „%1“ selhalo.</translation>
    </message>
    <message>
        <source>Unable to write file %1.</source>
        <translation>Soubor %1 nelze zapsat.</translation>
    </message>
    <message>
        <source>Download aborted.</source>
        <translation>Stahování bylo přerušeno.</translation>
    </message>
    <message>
        <source>Unable to write &quot;%1&quot; to the transmitter: %2</source>
        <translation>Soubor „%1“ nelze zapsat do vysílače: %2</translation>
    </message>
</context>
<context>
    <name>AppManagerPage</name>
    <message>
        <source>Lua App Manager</source>
        <translation>Správce aplikací Lua</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Zavřít</translation>
    </message>
</context>
<context>
    <name>AppManagerPages</name>
    <message>
        <source>Lua App Manager</source>
        <translation>Správce aplikací Lua</translation>
    </message>
    <message>
        <source>Manage Lua applications in your Corvo transmitter.</source>
        <translation>Spravujte aplikace Lua ve svém vysílači Corvo.</translation>
    </message>
</context>
<context>
    <name>AppsListDelegate</name>
    <message>
        <source>Author: %1</source>
        <translation>Autor: %1</translation>
    </message>
    <message>
        <source>Version: %1</source>
        <translation>Verze: %1</translation>
    </message>
    <message>
        <source>Supported transmitters:</source>
        <translation>Podporované vysílače:</translation>
    </message>
    <message>
        <source>V%1+</source>
        <translation>V%1+</translation>
    </message>
</context>
<context>
    <name>AppsListModel</name>
    <message>
        <source>Source &quot;%1&quot; is not valid app source.</source>
        <translation>Zdroj „%1“ není platný zdroj aplikací.</translation>
    </message>
    <message>
        <source>Apps list already contains an app with the same filename as another app in source &quot;%1&quot;. This source will be ignored.</source>
        <translation>Seznam aplikací již obsahuje aplikaci se stejným názvem souboru jako jiná aplikace ve zdroji „%1“. Tento zdroj bude ignorován.</translation>
    </message>
    <message>
        <source>Source &quot;%1&quot; is not valid app source. This source contains more apps with the same filename and will be ignored.</source>
        <translation>Zdroj „%1“ není platný zdroj aplikací. Obsahuje více aplikací se stejným názvem souboru a bude ignorován.</translation>
    </message>
</context>
<context>
    <name>AppsManager</name>
    <message>
        <source>Install</source>
        <translation>Instalovat</translation>
    </message>
    <message>
        <source>Uninstall</source>
        <translation>Odinstalovat</translation>
    </message>
    <message>
        <source>Show only installed</source>
        <translation>Zobrazit jen nainstalované</translation>
    </message>
    <message>
        <source>Show only updatable</source>
        <translation>Zobrazit jen aktualizovatelné</translation>
    </message>
    <message>
        <source>Show only compatible</source>
        <translation>Zobrazit jen kompatibilní</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Hledat</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Chyba</translation>
    </message>
    <message>
        <source>An error occurred while downloading Lua-apps list. Try again later.</source>
        <translation>Při stahování seznamu aplikací Lua došlo k chybě. Zkuste to později znovu.</translation>
    </message>
    <message>
        <source>Error message:</source>
        <translation>Chybová zpráva:</translation>
    </message>
    <message>
        <source>%1 applications found.</source>
        <translation>Nalezené aplikace: %1.</translation>
    </message>
    <message>
        <source>Loading apps...</source>
        <translation>Načítají se aplikace...</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualizovat</translation>
    </message>
    <message>
        <source>Installing: %1.</source>
        <translation>Instaluje se: %1.</translation>
    </message>
    <message>
        <source>Updating: %1.</source>
        <translation>Aktualizuje se: %1.</translation>
    </message>
    <message>
        <source>Failed to install %1.</source>
        <translation>Instalace %1 se nezdařila.</translation>
    </message>
    <message>
        <source>%1 has been successfully installed.</source>
        <translation>Aplikace %1 byla úspěšně nainstalována.</translation>
    </message>
    <message>
        <source>Removing: %1.</source>
        <translation>Odebírá se: %1.</translation>
    </message>
    <message>
        <source>Failed to uninstall %1.</source>
        <translation>Odinstalace %1 se nezdařila.</translation>
    </message>
    <message>
        <source>%1 has been successfully uninstalled.</source>
        <translation>Aplikace %1 byla úspěšně odinstalována.</translation>
    </message>
</context>
<context>
    <name>BackupBackupProgressPage</name>
    <message>
        <source>Do you really want to cancel the backup process?</source>
        <translation>Opravdu chcete zálohování zrušit?</translation>
    </message>
    <message>
        <source>Corvo Transmitter Backup</source>
        <translation>Záloha vysílače Corvo</translation>
    </message>
    <message>
        <source>There was an error during creating the backup in database. Database might be corrupted. Try again later.</source>
        <translation>Při vytváření zálohy v databázi došlo k chybě. Databáze může být poškozená. Zkuste to později znovu.</translation>
    </message>
</context>
<context>
    <name>BackupFinishPage</name>
    <message>
        <source>Corvo Transmitter Backup</source>
        <translation>Záloha vysílače Corvo</translation>
    </message>
    <message>
        <source>The transmitter backup has been successfully created.</source>
        <translation>Záloha vysílače byla úspěšně vytvořena.</translation>
    </message>
</context>
<context>
    <name>BackupInformationPage</name>
    <message>
        <source>Corvo Transmitter Backup</source>
        <translation>Záloha vysílače Corvo</translation>
    </message>
    <message>
        <source>Back up</source>
        <translation>Zálohovat</translation>
    </message>
    <message>
        <source>Backup location</source>
        <translation>Umístění zálohy</translation>
    </message>
    <message>
        <source>Save backup to internal database</source>
        <translation>Uložit zálohu do interní databáze</translation>
    </message>
    <message>
        <source>Backup name</source>
        <translation>Název zálohy</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Popis</translation>
    </message>
    <message>
        <source>Save backup to a file</source>
        <translation>Uložit zálohu do souboru</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Procházet...</translation>
    </message>
    <message>
        <source>Backup contents</source>
        <translation>Obsah zálohy</translation>
    </message>
    <message>
        <source>Backup file</source>
        <translation>Soubor zálohy</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informace</translation>
    </message>
    <message>
        <source>Please enter the backup name.</source>
        <translation>Zadejte prosím název zálohy.</translation>
    </message>
    <message>
        <source>Backup too large.</source>
        <translation>Záloha je příliš velká.</translation>
    </message>
    <message>
        <source>Size of selected files is more than %1. Maximum allowed backup size for a database storage is %2. Deselect unnecessary files or save backup to a file.</source>
        <translation>Velikost vybraných souborů přesahuje %1. Největší povolená velikost zálohy ukládané do databáze je %2. Zrušte výběr nepotřebných souborů nebo uložte zálohu do souboru.</translation>
    </message>
    <message>
        <source>Large backup.</source>
        <translation>Velká záloha.</translation>
    </message>
    <message>
        <source>It&apos;s recommended to keep the backup size in database under %1 but size of selected files is actually %2. Do you want to continue?</source>
        <translation>Doporučujeme udržet velikost zálohy v databázi pod %1, vybrané soubory však mají velikost %2. Chcete pokračovat?</translation>
    </message>
    <message>
        <source>Invalid file location entered.</source>
        <translation>Zadané umístění souboru je neplatné.</translation>
    </message>
    <message>
        <source>Invalid file name entered.</source>
        <translation>Zadaný název souboru je neplatný.</translation>
    </message>
</context>
<context>
    <name>BackupIntroPage</name>
    <message>
        <source>Corvo Transmitter Backup</source>
        <translation>Záloha vysílače Corvo</translation>
    </message>
    <message>
        <source>This wizard will guide you through a backup process of your ZEVI Corvo transmitter.</source>
        <translation>Tento průvodce vás provede zálohováním vašeho vysílače ZEVI Corvo.</translation>
    </message>
</context>
<context>
    <name>BackupPages</name>
    <message>
        <source>Transmitter Backup</source>
        <translation>Záloha vysílače</translation>
    </message>
    <message>
        <source>Helps you to create a backup of your transmitter.</source>
        <translation>Pomůže vám vytvořit zálohu vysílače.</translation>
    </message>
</context>
<context>
    <name>BackupScope</name>
    <message>
        <source>Minimal</source>
        <translation>Minimální</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standardní</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Vlastní</translation>
    </message>
</context>
<context>
    <name>BackupSelectionPage</name>
    <message>
        <source>Corvo Transmitter Backup</source>
        <translation>Záloha vysílače Corvo</translation>
    </message>
    <message>
        <source>Select backup type:</source>
        <translation>Vyberte typ zálohy:</translation>
    </message>
</context>
<context>
    <name>BackupWorker</name>
    <message>
        <source>Unable to open the file</source>
        <translation>Soubor nelze otevřít</translation>
    </message>
    <message>
        <source>The transmitter is no longer connected. The backup was stopped.</source>
        <translation>Vysílač již není připojen. Záloha byla zastavena.</translation>
    </message>
</context>
<context>
    <name>BackupsModel</name>
    <message>
        <source>Backup name</source>
        <translation>Název zálohy</translation>
    </message>
    <message>
        <source>Transmitter</source>
        <translation>Vysílač</translation>
    </message>
    <message>
        <source>Creation date</source>
        <translation>Datum vytvoření</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Velikost</translation>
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
    <name>DataTableExport</name>
    <message>
        <source>The table has %1 rows; a worksheet holds at most %2. Choose a longer sampling period.</source>
        <translation>Tabulka má %1 řádků, list sešitu jich pojme nejvýše %2. Zvolte delší periodu vzorkování.</translation>
    </message>
    <message>
        <source>The table has %1 columns; a worksheet holds at most %2.</source>
        <translation>Tabulka má %1 sloupců, list sešitu jich pojme nejvýše %2.</translation>
    </message>
    <message>
        <source>The workbook could not be built.</source>
        <translation>Sešit nelze sestavit.</translation>
    </message>
    <message>
        <source>The export was cancelled.</source>
        <translation>Export byl zrušen.</translation>
    </message>
    <message>
        <source>The file could not be written.</source>
        <translation>Soubor nelze zapsat.</translation>
    </message>
</context>
<context>
    <name>DataTableModel</name>
    <message>
        <source>Time</source>
        <translation>Čas</translation>
    </message>
    <message>
        <source>Exporting to CSV file...</source>
        <translation>Exportuje se do souboru CSV...</translation>
    </message>
    <message>
        <source>Exporting to Excel file...</source>
        <translation>Exportuje se do souboru Excel...</translation>
    </message>
    <message>
        <source>H:mm:ss.zzz</source>
        <extracomment>How the data table and its exports write the time of a row: H hours, mm minutes, ss seconds, zzz milliseconds (the letters of QTime::toString; text in single quotes stays as it is).</extracomment>
        <translation>H:mm:ss.zzz</translation>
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
    <name>DeletableTreeView</name>
    <message>
        <source>The first column always stays shown</source>
        <translation>První sloupec zůstává vždy zobrazen</translation>
    </message>
</context>
<context>
    <name>DeviceDialogFrame</name>
    <message>
        <source>Load</source>
        <translation>Načíst</translation>
    </message>
</context>
<context>
    <name>DeviceTreeBuilder</name>
    <message>
        <source>Device</source>
        <translation>Zařízení</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Verze %1</translation>
    </message>
    <message>
        <source>ID: [%1:%2], Version %3, HW %4</source>
        <translation>ID: [%1:%2], verze %3, HW %4</translation>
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
    <name>Dial</name>
    <message>
        <source>Drag sensor param here</source>
        <translation>Sem pusťte čidlo</translation>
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
    <message>
        <source>Unable to delete the cached sensors.</source>
        <translation>Uložená čidla nelze smazat.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Chyba</translation>
    </message>
</context>
<context>
    <name>DialogEditLog</name>
    <message>
        <source>Edit log file</source>
        <translation>Upravit soubor záznamu</translation>
    </message>
    <message>
        <source>Log properties</source>
        <translation>Vlastnosti záznamu</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Název</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Popis</translation>
    </message>
    <message>
        <source>&lt;b&gt;The log file could not be found&lt;/b&gt;&lt;br&gt;It was deleted or moved meanwhile; nothing was changed.</source>
        <translation>&lt;b&gt;Soubor záznamu nebyl nalezen&lt;/b&gt;&lt;br&gt;Mezitím byl smazán nebo přesunut; nic nebylo změněno.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Chyba</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to save the log file&apos;s properties&lt;/b&gt;</source>
        <translation>&lt;b&gt;Vlastnosti souboru záznamu nelze uložit&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>DialogKMLExport</name>
    <message>
        <source>KML Export Properties</source>
        <translation>Vlastnosti exportu KML</translation>
    </message>
    <message>
        <source>Coordinate properties</source>
        <translation>Vlastnosti souřadnic</translation>
    </message>
    <message>
        <source>GPS Latitude</source>
        <translation>Zeměpisná šířka GPS</translation>
    </message>
    <message>
        <source>GPS Longitude</source>
        <translation>Zeměpisná délka GPS</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Nadmořská výška</translation>
    </message>
    <message>
        <source>%1%2. Param</source>
        <translation>%1%2. parametr</translation>
    </message>
    <message>
        <source>%1%2. %3	[%4]</source>
        <translation>%1%2. %3	[%4]</translation>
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
    <name>DialogLoadLog</name>
    <message>
        <source>Save log file to database</source>
        <translation>Uložit soubor záznamu do databáze</translation>
    </message>
    <message>
        <source>Assign model and folder</source>
        <translation>Přiřadit model a složku</translation>
    </message>
    <message>
        <source>Log properties</source>
        <translation>Vlastnosti záznamu</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Název</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Popis</translation>
    </message>
    <message>
        <source>Hint: Select a model first.</source>
        <translation>Tip: Nejprve vyberte model.</translation>
    </message>
    <message>
        <source>d-M-yyyy hh:mm:ss</source>
        <translation>d. M. yyyy hh:mm:ss</translation>
    </message>
    <message>
        <source>Storing the log file...</source>
        <translation>Ukládá se soubor záznamu...</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Chyba</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to store the log file&lt;/b&gt;&lt;br&gt;The chosen model or folder is gone.</source>
        <translation>&lt;b&gt;Soubor záznamu nelze uložit&lt;/b&gt;&lt;br&gt;Zvolený model nebo složka již neexistuje.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to store the log file&lt;/b&gt;&lt;br&gt;The database refused it.</source>
        <translation>&lt;b&gt;Soubor záznamu nelze uložit&lt;/b&gt;&lt;br&gt;Databáze jej odmítla.</translation>
    </message>
</context>
<context>
    <name>DialogLoadLogs</name>
    <message>
        <source>Save log file to database</source>
        <translation>Uložit soubor záznamu do databáze</translation>
    </message>
    <message>
        <source>Assign model and folder</source>
        <translation>Přiřadit model a složku</translation>
    </message>
    <message>
        <source>Storing the log files...</source>
        <translation>Ukládají se soubory záznamů...</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Chyba</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to store the log files&lt;/b&gt;&lt;br&gt;The chosen model or folder is gone.</source>
        <translation>&lt;b&gt;Soubory záznamů nelze uložit&lt;/b&gt;&lt;br&gt;Zvolený model nebo složka již neexistuje.</translation>
    </message>
    <message numerus="yes">
        <source>&lt;b&gt;Unable to store the log file %1&lt;/b&gt;&lt;br&gt;The database refused it.&lt;br&gt;%n log file(s) of %2 stored.</source>
        <translation>
            <numerusform>&lt;b&gt;Soubor záznamu %1 nelze uložit&lt;/b&gt;&lt;br&gt;Databáze jej odmítla.&lt;br&gt;Uložen %n z %2 souborů záznamů.</numerusform>
            <numerusform>&lt;b&gt;Soubor záznamu %1 nelze uložit&lt;/b&gt;&lt;br&gt;Databáze jej odmítla.&lt;br&gt;Uloženy %n z %2 souborů záznamů.</numerusform>
            <numerusform>&lt;b&gt;Soubor záznamu %1 nelze uložit&lt;/b&gt;&lt;br&gt;Databáze jej odmítla.&lt;br&gt;Uloženo %n z %2 souborů záznamů.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DialogQXTaska</name>
    <message>
        <source>Close</source>
        <translation>Zavřít</translation>
    </message>
    <message>
        <source>Recordings</source>
        <translation>Nahrávky</translation>
    </message>
    <message>
        <source>Audio files</source>
        <translation>Zvukové soubory</translation>
    </message>
    <message>
        <source>QUIBEX screen</source>
        <translation>Obrazovka QUIBEX</translation>
    </message>
    <message>
        <source>QUIBEX taska Dialog</source>
        <translation>Dialog QUIBEX taska</translation>
    </message>
    <message>
        <source>Filename</source>
        <translation>Název souboru</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Velikost</translation>
    </message>
    <message>
        <source>QUIBEX taska Error</source>
        <translation>Chyba QUIBEX taska</translation>
    </message>
    <message>
        <source>Error loading data record</source>
        <translation>Chyba při načítání datového záznamu</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Znovu připojit</translation>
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
    <name>DialogTRAKON</name>
    <message>
        <source>Close</source>
        <translation>Zavřít</translation>
    </message>
    <message>
        <source>Recordings</source>
        <translation>Nahrávky</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Zrušit</translation>
    </message>
    <message>
        <source>TRAKON Import</source>
        <translation>Import z TRAKON</translation>
    </message>
    <message>
        <source>No records found.</source>
        <translation>Nebyly nalezeny žádné záznamy.</translation>
    </message>
    <message numerus="yes">
        <source>Download cancelled: %n finished track(s) kept as logs.</source>
        <translation>
            <numerusform>Stahování zrušeno: %n dokončená trasa byla ponechána jako záznam.</numerusform>
            <numerusform>Stahování zrušeno: %n dokončené trasy byly ponechány jako záznamy.</numerusform>
            <numerusform>Stahování zrušeno: %n dokončených tras bylo ponecháno jako záznamy.</numerusform>
        </translation>
    </message>
    <message>
        <source>Download cancelled.</source>
        <translation>Stahování zrušeno.</translation>
    </message>
    <message>
        <source>TRAKON Importer Error</source>
        <translation>Chyba importu z TRAKON</translation>
    </message>
    <message>
        <source>Error loading data record</source>
        <translation>Chyba při načítání datového záznamu</translation>
    </message>
    <message>
        <source>%1 of %2 tracks downloaded; they are kept as logs.</source>
        <translation>Staženo %1 z %2 tras; jsou ponechány jako záznamy.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Chyba</translation>
    </message>
</context>
<context>
    <name>DialogUpdater</name>
    <message>
        <source>Device Updater</source>
        <translation>Aktualizace zařízení</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualizovat</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Stav</translation>
    </message>
    <message>
        <source>Selected port:</source>
        <translation>Vybraný port:</translation>
    </message>
    <message>
        <source>Clear text</source>
        <translation>Vymazat text</translation>
    </message>
    <message>
        <source>Selected update</source>
        <translation>Vybraná aktualizace</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Popis</translation>
    </message>
    <message>
        <source>Select a file...</source>
        <translation>Vybrat soubor...</translation>
    </message>
    <message>
        <source>Next device...</source>
        <translation>Další zařízení...</translation>
    </message>
    <message>
        <source>Overview</source>
        <translation>Přehled</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filtr</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Filter devices using wildcards&lt;br/&gt;* - matches zero or more of any characters&lt;br/&gt;? - matches any single character&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Filtrování zařízení pomocí zástupných znaků&lt;br/&gt;* - odpovídá žádnému nebo více libovolným znakům&lt;br/&gt;? - odpovídá jednomu libovolnému znaku&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Clears the Filter</source>
        <translation>Vymaže filtr</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Název</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Verze</translation>
    </message>
    <message>
        <source>yyyy-M-d hh:mm:ss</source>
        <translation>d. M. yyyy hh:mm:ss</translation>
    </message>
    <message>
        <source>Setting updater mode</source>
        <translation>Nastavuje se režim aktualizace</translation>
    </message>
    <message>
        <source>Serial port closed</source>
        <translation>Sériový port zavřen</translation>
    </message>
    <message>
        <source>Device database doesn&apos;t exist</source>
        <translation>Databáze zařízení neexistuje</translation>
    </message>
    <message>
        <source>Update not found</source>
        <translation>Aktualizace nenalezena</translation>
    </message>
    <message>
        <source>Open update file</source>
        <translation>Otevřít soubor aktualizace</translation>
    </message>
    <message>
        <source>Binary files (*.bin)</source>
        <translation>Binární soubory (*.bin)</translation>
    </message>
    <message>
        <source>Custom update file. Press &lt;b&gt;Update&lt;/b&gt; to start the update.</source>
        <translation>Vlastní soubor aktualizace. Aktualizaci spustíte tlačítkem &lt;b&gt;Aktualizovat&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>The update is running: wait until it has finished.</source>
        <translation>Aktualizace probíhá: počkejte, až skončí.</translation>
    </message>
    <message>
        <source>The update stopped before it had finished: the sensor must be updated again.</source>
        <translation>Aktualizace skončila dříve, než byla dokončena: senzor je nutné aktualizovat znovu.</translation>
    </message>
    <message>
        <source>&lt;b&gt;The update stopped before it had finished.&lt;/b&gt;&lt;br&gt;The sensor must be updated again: once it is connected, choose the version and press Update.</source>
        <translation>&lt;b&gt;Aktualizace skončila dříve, než byla dokončena.&lt;/b&gt;&lt;br&gt;Senzor je nutné aktualizovat znovu: jakmile bude připojen, vyberte verzi a stiskněte Aktualizovat.</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Znovu připojit</translation>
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
    <name>FileJobPage</name>
    <message>
        <source>Show details</source>
        <translation>Zobrazit podrobnosti</translation>
    </message>
    <message>
        <source>Hide details</source>
        <translation>Skrýt podrobnosti</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Chyba</translation>
    </message>
    <message>
        <source>Finished.</source>
        <translation>Dokončeno.</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Potvrzení</translation>
    </message>
    <message>
        <source>Canceled.</source>
        <translation>Zrušeno.</translation>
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
    <name>GPSMaps</name>
    <message>
        <source>roadmap</source>
        <translation>silniční mapa</translation>
    </message>
    <message>
        <source>satellite</source>
        <translation>satelitní snímky</translation>
    </message>
    <message>
        <source>terrain</source>
        <translation>terén</translation>
    </message>
    <message>
        <source>hybrid</source>
        <translation>hybridní</translation>
    </message>
    <message>
        <source>Road</source>
        <translation>Silniční</translation>
    </message>
    <message>
        <source>AerialWithLabels</source>
        <translation>Letecká s popisky</translation>
    </message>
    <message>
        <source>Error saving maps cache</source>
        <translation>Chyba při ukládání mezipaměti map</translation>
    </message>
</context>
<context>
    <name>LatestValuesMenu</name>
    <message>
        <source>Latest values</source>
        <translation>Poslední hodnoty</translation>
    </message>
    <message>
        <source>Values under cursor</source>
        <translation>Hodnoty pod kurzorem</translation>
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
    <message>
        <source>Closes the log shown; available while a log is open or being recorded</source>
        <translation>Zavře zobrazený záznam; dostupné, když je záznam otevřen nebo se nahrává</translation>
    </message>
    <message>
        <source>Exports the log shown; available once a log is open or a recording has stopped</source>
        <translation>Exportuje zobrazený záznam; dostupné, jakmile je záznam otevřen nebo nahrávání skončilo</translation>
    </message>
    <message>
        <source>Plays or pauses the open log; available once a log is open</source>
        <translation>Přehraje nebo pozastaví otevřený záznam; dostupné, jakmile je záznam otevřen</translation>
    </message>
    <message>
        <source>Stops playback; available once a log is open</source>
        <translation>Zastaví přehrávání; dostupné, jakmile je záznam otevřen</translation>
    </message>
    <message>
        <source>Moves playback forward; available once a log is open</source>
        <translation>Posune přehrávání vpřed; dostupné, jakmile je záznam otevřen</translation>
    </message>
    <message>
        <source>Moves playback back; available once a log is open</source>
        <translation>Posune přehrávání zpět; dostupné, jakmile je záznam otevřen</translation>
    </message>
    <message>
        <source>Plays the log faster; available once a log is open</source>
        <translation>Přehrává záznam rychleji; dostupné, jakmile je záznam otevřen</translation>
    </message>
    <message>
        <source>Plays the log slower; available once a log is open</source>
        <translation>Přehrává záznam pomaleji; dostupné, jakmile je záznam otevřen</translation>
    </message>
    <message>
        <source>Plays the log at its own speed; available once a log is open</source>
        <translation>Přehrává záznam jeho vlastní rychlostí; dostupné, jakmile je záznam otevřen</translation>
    </message>
    <message>
        <source>Records live telemetry; not available while a recording runs</source>
        <translation>Nahrává živou telemetrii; nedostupné, dokud nahrávání běží</translation>
    </message>
    <message>
        <source>Opens the connected transmitter; available while a transmitter is connected</source>
        <translation>Otevře připojený vysílač; dostupné, když je vysílač připojen</translation>
    </message>
    <message>
        <source>Opens the terminal box; available while a terminal box is connected</source>
        <translation>Otevře terminál; dostupné, když je terminál připojen</translation>
    </message>
    <message>
        <source>Downloads the GPS logger&apos;s records; available while the serial port is open</source>
        <translation>Stáhne záznamy GPS loggeru; dostupné, když je sériový port otevřen</translation>
    </message>
    <message>
        <source>Not part of this build of the program</source>
        <translation>Není součástí tohoto sestavení programu</translation>
    </message>
    <message>
        <source>The desktop has no program set up to show the help page %1.</source>
        <translation>V systému není nastaven žádný program, který by zobrazil stránku nápovědy %1.</translation>
    </message>
    <message>
        <source>The help page %1 was not found.</source>
        <translation>Stránka nápovědy %1 nebyla nalezena.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to open the help page:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Stránku nápovědy nelze otevřít:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>No update server is set.</source>
        <translation>Není nastaven žádný aktualizační server.</translation>
    </message>
</context>
<context>
    <name>ManageBackupsManagePage</name>
    <message>
        <source>Backups viewer</source>
        <translation>Prohlížeč záloh</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Zavřít</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Popis</translation>
    </message>
    <message>
        <source>Delete backup</source>
        <translation>Smazat zálohu</translation>
    </message>
    <message>
        <source>Do you really want to permanently remove the backup?</source>
        <translation>Opravdu chcete zálohu trvale odstranit?</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Chyba</translation>
    </message>
    <message>
        <source>There was an error while removing the backup.</source>
        <translation>Při odstraňování zálohy došlo k chybě.</translation>
    </message>
</context>
<context>
    <name>ManageBackupsPages</name>
    <message>
        <source>View backups</source>
        <translation>Zobrazit zálohy</translation>
    </message>
    <message>
        <source>Browse and remove transmitter backups in database.</source>
        <translation>Procházení a odstraňování záloh vysílače v databázi.</translation>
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
    <name>QuickViewHost</name>
    <message>
        <source>Display error</source>
        <translation>Chyba zobrazení</translation>
    </message>
    <message>
        <source>Error encountered while loading graphics</source>
        <translation>Při načítání grafiky došlo k chybě</translation>
    </message>
    <message>
        <source>This view cannot be shown: the system gives it no OpenGL drawing.</source>
        <translation>Tento pohled nelze zobrazit: systém mu neposkytuje kreslení OpenGL.</translation>
    </message>
</context>
<context>
    <name>RecordsTableModel</name>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Velikost</translation>
    </message>
</context>
<context>
    <name>RestoreFinishPage</name>
    <message>
        <source>Corvo Transmitter Recovery</source>
        <translation>Obnova vysílače Corvo</translation>
    </message>
    <message>
        <source>Your transmitter has been successfully recovered.</source>
        <translation>Váš vysílač byl úspěšně obnoven.</translation>
    </message>
    <message>
        <source>The backup was restored except for these entries:</source>
        <translation>Záloha byla obnovena kromě těchto položek:</translation>
    </message>
</context>
<context>
    <name>RestoreIntroPage</name>
    <message>
        <source>Corvo Transmitter Recovery</source>
        <translation>Obnova vysílače Corvo</translation>
    </message>
    <message>
        <source>This wizard will guide you through restoring your ZEVI Corvo transmitter from backup.</source>
        <translation>Tento průvodce vás provede obnovou vašeho vysílače ZEVI Corvo ze zálohy.</translation>
    </message>
</context>
<context>
    <name>RestorePages</name>
    <message>
        <source>Recover the Transmitter</source>
        <translation>Obnovit vysílač</translation>
    </message>
    <message>
        <source>Helps you to restore your transmitter from a backup.</source>
        <translation>Pomůže vám obnovit vysílač ze zálohy.</translation>
    </message>
</context>
<context>
    <name>RestoreProgressPage</name>
    <message>
        <source>Do you really want to cancel the recovery process?</source>
        <translation>Opravdu chcete obnovu zrušit?</translation>
    </message>
    <message>
        <source>Corvo Transmitter Recovery</source>
        <translation>Obnova vysílače Corvo</translation>
    </message>
    <message>
        <source>Not restored:</source>
        <translation>Neobnoveno:</translation>
    </message>
</context>
<context>
    <name>RestoreSelectionPage</name>
    <message>
        <source>Corvo Transmitter Recovery</source>
        <translation>Obnova vysílače Corvo</translation>
    </message>
    <message>
        <source>Recover</source>
        <translation>Obnovit</translation>
    </message>
    <message>
        <source>Select backup source:</source>
        <translation>Vyberte zdroj zálohy:</translation>
    </message>
    <message>
        <source>Backup details</source>
        <translation>Podrobnosti zálohy</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Popis</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>Obsah</translation>
    </message>
    <message>
        <source>Database</source>
        <translation>Databáze</translation>
    </message>
    <message>
        <source>Select your backup file:</source>
        <translation>Vyberte soubor zálohy:</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Procházet...</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Soubor</translation>
    </message>
    <message>
        <source>Backup file</source>
        <translation>Soubor zálohy</translation>
    </message>
    <message>
        <source>Different transmitter</source>
        <translation>Jiný vysílač</translation>
    </message>
    <message>
        <source>This backup was made of a %1, but the connected transmitter is a %2. Do you really want to restore it?</source>
        <translation>Tato záloha byla vytvořena z vysílače %1, připojený vysílač je však %2. Opravdu ji chcete obnovit?</translation>
    </message>
    <message>
        <source>No backup selected</source>
        <translation>Není vybrána žádná záloha</translation>
    </message>
    <message>
        <source>Please select backup.</source>
        <translation>Vyberte prosím zálohu.</translation>
    </message>
    <message>
        <source>No file selected</source>
        <translation>Není vybrán žádný soubor</translation>
    </message>
    <message>
        <source>Please select a valid file.</source>
        <translation>Vyberte prosím platný soubor.</translation>
    </message>
    <message>
        <source>Invalid file</source>
        <translation>Neplatný soubor</translation>
    </message>
    <message>
        <source>Selected file is not a valid backup. Please select a valid backup.</source>
        <translation>Vybraný soubor není platná záloha. Vyberte prosím platnou zálohu.</translation>
    </message>
</context>
<context>
    <name>RestoreWorker</name>
    <message>
        <source>There was an error during reading backup from database.</source>
        <translation>Při čtení zálohy z databáze došlo k chybě.</translation>
    </message>
    <message>
        <source>Unable to open the backup. If problem persists the backup is probably corrupted.</source>
        <translation>Zálohu nelze otevřít. Pokud problém přetrvává, je záloha pravděpodobně poškozená.</translation>
    </message>
    <message>
        <source>Unable to create &quot;%1&quot; file. Can&apos;t proceed to restoration.</source>
        <translation>Soubor „%1“ nelze vytvořit. Obnovu nelze provést.</translation>
    </message>
    <message>
        <source>Unable to recover</source>
        <translation>Obnova se nezdařila</translation>
    </message>
    <message>
        <source>An unexpected error has occurred.</source>
        <translation>Došlo k neočekávané chybě.</translation>
    </message>
    <message>
        <source>The transmitter is no longer connected. The recovery was stopped.</source>
        <translation>Vysílač již není připojen. Obnova byla zastavena.</translation>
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
        <source>Unable to save output file &apos;%1&apos;.</source>
        <translation>Výstupní soubor &apos;%1&apos; nelze uložit.</translation>
    </message>
    <message>
        <source>Downloaded file hash does not match.</source>
        <translation>Kontrolní součet staženého souboru nesouhlasí.</translation>
    </message>
    <message>
        <source>Unable to write &quot;%1&quot;: %2</source>
        <translation>Soubor „%1“ nelze zapsat: %2</translation>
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
    <message>
        <source>Unable to open serial port %1.
The device or the USB adapter is not connected.
Error: %2</source>
        <translation>Sériový port %1 nelze otevřít.
Zařízení nebo USB adaptér není připojen.
Chyba: %2</translation>
    </message>
    <message>
        <source>&lt;b&gt;Serial port error:&lt;/b&gt;&lt;br&gt;The device or the USB adapter was disconnected.&lt;br&gt;(%1)</source>
        <translation>&lt;b&gt;Chyba sériového portu:&lt;/b&gt;&lt;br&gt;Zařízení nebo USB adaptér byl odpojen.&lt;br&gt;(%1)</translation>
    </message>
</context>
<context>
    <name>SyncLogsFinishPage</name>
    <message>
        <source>Corvo Log Sync</source>
        <translation>Synchronizace záznamů Corvo</translation>
    </message>
    <message>
        <source>Your log files have been successfully synchronized with ZEVI Kadrel.</source>
        <translation>Vaše soubory záznamů byly úspěšně synchronizovány s programem ZEVI Kadrel.</translation>
    </message>
</context>
<context>
    <name>SyncLogsPages</name>
    <message>
        <source>Synchronize log files</source>
        <translation>Synchronizovat soubory záznamů</translation>
    </message>
    <message>
        <source>Synchronize the transmitter log files with ZEVI Kadrel.</source>
        <translation>Synchronizace souborů záznamů vysílače s programem ZEVI Kadrel.</translation>
    </message>
</context>
<context>
    <name>SyncLogsSyncPage</name>
    <message>
        <source>Corvo Log Sync</source>
        <translation>Synchronizace záznamů Corvo</translation>
    </message>
    <message>
        <source>Synchronize</source>
        <translation>Synchronizovat</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Zavřít</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Chyba</translation>
    </message>
    <message>
        <source>Transmitter disconnected. Aborting synchronization.</source>
        <translation>Vysílač byl odpojen. Synchronizace se přerušuje.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Zrušit</translation>
    </message>
    <message>
        <source>No log file selected.</source>
        <translation>Není vybrán žádný soubor záznamu.</translation>
    </message>
    <message>
        <source>Select at least one log file.</source>
        <translation>Vyberte alespoň jeden soubor záznamu.</translation>
    </message>
    <message>
        <source>There was an error during creating a model in database.</source>
        <translation>Při vytváření modelu v databázi došlo k chybě.</translation>
    </message>
    <message>
        <source>Unable to create the log folder in database</source>
        <translation>Složku záznamů v databázi nelze vytvořit</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Unable to save the log file to database</source>
        <translation>Soubor záznamu nelze uložit do databáze</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Potvrzení</translation>
    </message>
    <message>
        <source>Do you want to abort the synchronization?</source>
        <translation>Chcete synchronizaci přerušit?</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Smazat</translation>
    </message>
    <message>
        <source>Delete folder</source>
        <translation>Smazat složku</translation>
    </message>
    <message>
        <source>Delete log file</source>
        <translation>Smazat soubor záznamu</translation>
    </message>
    <message>
        <source>Do you really want to remove the folder permanently?</source>
        <translation>Opravdu chcete složku trvale odstranit?</translation>
    </message>
    <message>
        <source>Do you really want to remove the log file permanently?</source>
        <translation>Opravdu chcete soubor záznamu trvale odstranit?</translation>
    </message>
    <message>
        <source>There was an error during removing the folder.</source>
        <translation>Při odstraňování složky došlo k chybě.</translation>
    </message>
    <message>
        <source>There was an error during removing the log file.</source>
        <translation>Při odstraňování souboru záznamu došlo k chybě.</translation>
    </message>
</context>
<context>
    <name>SyncWorker</name>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Unable to open the log file</source>
        <translation>Soubor záznamu nelze otevřít</translation>
    </message>
    <message>
        <source>Unable to load the log file</source>
        <translation>Soubor záznamu nelze načíst</translation>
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
    <name>TRAKONRecordsModel</name>
    <message>
        <source>%1 Items</source>
        <translation>Položky: %1</translation>
    </message>
</context>
<context>
    <name>TavoBusTableModel</name>
    <message>
        <source>Address</source>
        <translation>Adresa</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Velikost</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Popis</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Hodnota</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Vlastnosti</translation>
    </message>
</context>
<context>
    <name>TavoBusWindowCommon</name>
    <message>
        <source>Open TAVO Bus for export</source>
        <translation>Soubor pro export TAVO Bus</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Chyba</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export device&lt;br&gt; configuration to a file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Konfiguraci zařízení&lt;br&gt; nelze exportovat do souboru:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Open TAVO Bus exported data</source>
        <translation>Otevřít exportovaná data TAVO Bus</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to import device&lt;br&gt; configuration from a file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Konfiguraci zařízení&lt;br&gt; nelze importovat ze souboru:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Device information</source>
        <translation>Informace o zařízení</translation>
    </message>
    <message>
        <source>Please update your device &lt;ul&gt;&lt;li&gt;%1 Version %2.%3 &lt;i&gt;(Required %4.%5)&lt;/i&gt;&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>Aktualizujte prosím své zařízení &lt;ul&gt;&lt;li&gt;%1 verze %2.%3 &lt;i&gt;(vyžadována %4.%5)&lt;/i&gt;&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Device error</source>
        <translation>Chyba zařízení</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Znovu připojit</translation>
    </message>
</context>
<context>
    <name>TavoRoot</name>
    <message>
        <source>Loading</source>
        <translation>Načítání</translation>
    </message>
    <message>
        <source>&lt;&lt; Import settings</source>
        <translation>&lt;&lt; Importovat nastavení</translation>
    </message>
    <message>
        <source>Export settings &gt;&gt;</source>
        <translation>Exportovat nastavení &gt;&gt;</translation>
    </message>
</context>
<context>
    <name>TelemetryData</name>
    <message>
        <source>The log file ends early: the incomplete end of its last line was left out.</source>
        <translation>Soubor záznamu končí předčasně: neúplný konec jeho posledního řádku byl vynechán.</translation>
    </message>
</context>
<context>
    <name>TransmitterLogsModel</name>
    <message>
        <source>Log files</source>
        <translation>Soubory záznamů</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Model</translation>
    </message>
</context>
<context>
    <name>TransmitterWizard</name>
    <message>
        <source>ZEVI Transmitter Wizard</source>
        <translation>Průvodce vysílačem ZEVI</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Konec</translation>
    </message>
</context>
<context>
    <name>UndrawnWindow</name>
    <message>
        <source>This view cannot be shown: the system gives it no OpenGL drawing.</source>
        <translation>Tento pohled nelze zobrazit: systém mu neposkytuje kreslení OpenGL.</translation>
    </message>
    <message>
        <source>The window stays in the layout as it is.</source>
        <translation>Okno zůstává v rozvržení beze změny.</translation>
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
    <name>UpdateBackupSettingsPromptPage</name>
    <message>
        <source>Your transmitter settings will be backed up in the next step.

We strongly recommend you to perform this step. However, if you have already backed up your settings
or just don&apos;t want to do the backup you can skip directly to the updater.</source>
        <translation>V dalším kroku se zazálohuje nastavení vašeho vysílače.

Důrazně doporučujeme tento krok provést. Pokud jste však nastavení již zazálohovali
nebo zálohu provést nechcete, můžete přejít rovnou k aktualizaci.</translation>
    </message>
    <message>
        <source>Skip the backup</source>
        <translation>Přeskočit zálohu</translation>
    </message>
</context>
<context>
    <name>UpdateCheckPage</name>
    <message>
        <source>Detected device</source>
        <translation>Nalezené zařízení</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Verze</translation>
    </message>
    <message>
        <source>Searching for updates...</source>
        <translation>Hledají se aktualizace...</translation>
    </message>
    <message>
        <source>No updates found for your device.</source>
        <translation>Pro vaše zařízení nebyly nalezeny žádné aktualizace.</translation>
    </message>
    <message>
        <source>Updates found:</source>
        <translation>Nalezené aktualizace:</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Chyba</translation>
    </message>
    <message>
        <source>There was an error during downloading the updates list. Try again later.</source>
        <translation>Při stahování seznamu aktualizací došlo k chybě. Zkuste to později znovu.</translation>
    </message>
    <message>
        <source>Error message:</source>
        <translation>Chybová zpráva:</translation>
    </message>
</context>
<context>
    <name>UpdateFinishPage</name>
    <message>
        <source>The update files have been successfully instaled to the transmitter. Please disconnect it from your PC and reboot.</source>
        <translation>Soubory aktualizace byly úspěšně nainstalovány do vysílače. Odpojte jej prosím od počítače a restartujte.</translation>
    </message>
    <message>
        <source>The update finished, but these files were not written to the transmitter:
%1

Run the update again to write them. Please disconnect the transmitter from your PC and reboot.</source>
        <translation>Aktualizace skončila, tyto soubory však nebyly do vysílače zapsány:
%1

Chcete-li je zapsat, spusťte aktualizaci znovu. Odpojte prosím vysílač od počítače a restartujte jej.</translation>
    </message>
</context>
<context>
    <name>UpdateIntroPage</name>
    <message>
        <source>This wizard will guide you through the updating process of your ZEVI Corvo transmitter.</source>
        <translation>Tento průvodce vás provede aktualizací vašeho vysílače ZEVI Corvo.</translation>
    </message>
</context>
<context>
    <name>UpdateProgressPage</name>
    <message>
        <source>Do you really want to abort the updating process?</source>
        <translation>Opravdu chcete aktualizaci přerušit?</translation>
    </message>
    <message>
        <source>These files were not written:</source>
        <translation>Tyto soubory nebyly zapsány:</translation>
    </message>
</context>
<context>
    <name>UpdateType</name>
    <message>
        <source>Standard</source>
        <translation>Standardní</translation>
    </message>
    <message>
        <source>Restore default</source>
        <translation>Obnovit výchozí</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Vlastní</translation>
    </message>
</context>
<context>
    <name>UpdateUpdateOverviewPage</name>
    <message>
        <source>Update</source>
        <translation>Aktualizovat</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Soubor</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Velikost</translation>
    </message>
    <message>
        <source>File description</source>
        <translation>Popis souboru</translation>
    </message>
    <message>
        <source>Select the update type:</source>
        <translation>Vyberte typ aktualizace:</translation>
    </message>
    <message>
        <source>Nothing selected</source>
        <translation>Nic nevybráno</translation>
    </message>
    <message>
        <source>Nothing was selected for the update. Please select at least one item.</source>
        <translation>Pro aktualizaci nebylo nic vybráno. Vyberte prosím alespoň jednu položku.</translation>
    </message>
</context>
<context>
    <name>UpdateWorker</name>
    <message>
        <source>The transmitter is no longer connected. The update was stopped.</source>
        <translation>Vysílač již není připojen. Aktualizace byla zastavena.</translation>
    </message>
    <message>
        <source>The destination &quot;%1&quot; lies outside the transmitter volume. It was not written.</source>
        <translation>Cíl „%1“ leží mimo svazek vysílače. Nebyl zapsán.</translation>
    </message>
    <message>
        <source>A folder with the same name as the file &quot;%1&quot; exist. This folder can&apos;t be removed automatically. Please remove the folder manually and try again later.</source>
        <translation>Existuje složka se stejným názvem jako soubor „%1“. Tuto složku nelze odstranit automaticky. Odstraňte ji prosím ručně a zkuste to později znovu.</translation>
    </message>
    <message>
        <source>Can&apos;t create path &quot;%1&quot; on the device.</source>
        <translation>Cestu „%1“ nelze v zařízení vytvořit.</translation>
    </message>
    <message>
        <source>File &quot;%1&quot; already up-to-date and valid.</source>
        <translation>Soubor „%1“ je již aktuální a platný.</translation>
    </message>
    <message>
        <source>Unable to write file &quot;%1&quot;.</source>
        <translation>Soubor „%1“ nelze zapsat.</translation>
    </message>
    <message>
        <source>Updater error.</source>
        <translation>Chyba aktualizace.</translation>
    </message>
    <message>
        <source>SHA1 for file &quot;%1&quot; does not match! Expected: %2</source>
        <translation>SHA1 souboru „%1“ nesouhlasí! Očekáváno: %2</translation>
    </message>
    <message>
        <source>Error downloading %1: %2</source>
        <translation>Chyba při stahování %1: %2</translation>
    </message>
    <message>
        <source>Size of file &quot;%1&quot; does not match! Expected: %2</source>
        <translation>Velikost souboru „%1“ nesouhlasí! Očekáváno: %2</translation>
    </message>
    <message>
        <source>Unable to write &quot;%1&quot; to the transmitter: %2</source>
        <translation>Soubor „%1“ nelze zapsat do vysílače: %2</translation>
    </message>
</context>
<context>
    <name>UpdaterPages</name>
    <message>
        <source>Corvo Transmitter Update</source>
        <translation>Aktualizace vysílače Corvo</translation>
    </message>
    <message>
        <source>Transmitter Update</source>
        <translation>Aktualizace vysílače</translation>
    </message>
    <message>
        <source>Update your transmitter to the latest version.</source>
        <translation>Aktualizujte svůj vysílač na nejnovější verzi.</translation>
    </message>
</context>
<context>
    <name>UpdatesSource</name>
    <message>
        <source>No update server is set.</source>
        <translation>Není nastaven žádný aktualizační server.</translation>
    </message>
</context>
<context>
    <name>Values</name>
    <message>
        <source>Min: </source>
        <translation>Min: </translation>
    </message>
    <message>
        <source>Max: </source>
        <translation>Max: </translation>
    </message>
    <message>
        <source>Drag sensor param here</source>
        <translation>Sem pusťte čidlo</translation>
    </message>
</context>
<context>
    <name>VolumePresence</name>
    <message>
        <source>The transmitter is no longer connected.</source>
        <translation>Vysílač již není připojen.</translation>
    </message>
</context>
<context>
    <name>WidgetContainer</name>
    <message>
        <source>Menu</source>
        <translation>Menu</translation>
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
    <message>
        <source>Moves the window into a window of its own; the main window&apos;s own area stays</source>
        <translation>Přesune okno do samostatného okna; vlastní oblast hlavního okna zůstává</translation>
    </message>
    <message>
        <source>Gives this window the properties copied from another; copy a window&apos;s properties first</source>
        <translation>Dá tomuto oknu vlastnosti zkopírované z jiného; nejprve zkopírujte vlastnosti okna</translation>
    </message>
    <message>
        <source>Removes the window from its area; the main window&apos;s own area stays</source>
        <translation>Odebere okno z jeho oblasti; vlastní oblast hlavního okna zůstává</translation>
    </message>
</context>
<context>
    <name>WidgetDataTable</name>
    <message>
        <source>The table stops after %1 rows: a parameter reaches too far in time. A longer sampling period shows more.</source>
        <translation>Tabulka končí po %1 řádcích: některý parametr sahá v čase příliš daleko. Delší perioda vzorkování zobrazí více.</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Table properties</source>
        <translation>Vlastnosti tabulky</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>Sampling period:</source>
        <translation>Perioda vzorkování:</translation>
    </message>
    <message>
        <source>Interpolate values</source>
        <translation>Interpolovat hodnoty</translation>
    </message>
    <message>
        <source>Smooths the data table</source>
        <translation>Vyhladí tabulku dat</translation>
    </message>
    <message>
        <source>Show only valid data</source>
        <translation>Zobrazit jen platná data</translation>
    </message>
    <message>
        <source>Only valid values shall be displayed. If not valid, empty cell is shown.</source>
        <translation>Zobrazí se jen platné hodnoty. Místo neplatné hodnoty se zobrazí prázdná buňka.</translation>
    </message>
    <message>
        <source>Export to Excel...</source>
        <translation>Exportovat do Excelu...</translation>
    </message>
    <message>
        <source>Export options:</source>
        <translation>Možnosti exportu:</translation>
    </message>
    <message>
        <source>Export to CSV...</source>
        <translation>Exportovat do CSV...</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Nastavení</translation>
    </message>
    <message>
        <source>Data table menu</source>
        <translation>Nabídka tabulky dat</translation>
    </message>
    <message>
        <source>Remove &quot;%1&quot;</source>
        <translation>Odebrat „%1“</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>Odebrat vše</translation>
    </message>
    <message>
        <source>Save as CSV file</source>
        <translation>Uložit jako soubor CSV</translation>
    </message>
    <message>
        <source>CSV files (*.csv);;All files(*.*)</source>
        <translation>Soubory CSV (*.csv);;Všechny soubory(*.*)</translation>
    </message>
    <message>
        <source>CSV Export Error</source>
        <translation>Chyba exportu CSV</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export CSV file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Soubor CSV nelze exportovat:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Save as Excel sheet</source>
        <translation>Uložit jako sešit Excel</translation>
    </message>
    <message>
        <source>Excel files (*.xlsx);;All files(*.*)</source>
        <translation>Soubory Excel (*.xlsx);;Všechny soubory(*.*)</translation>
    </message>
    <message>
        <source>Excel Export Error</source>
        <translation>Chyba exportu do Excelu</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export Excel file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Soubor Excel nelze exportovat:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
</context>
<context>
    <name>WidgetDeviceTree</name>
    <message>
        <source>Device</source>
        <translation>Zařízení</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Informace</translation>
    </message>
    <message>
        <source>Connected devices</source>
        <translation>Připojená zařízení</translation>
    </message>
    <message>
        <source>Edit properties...</source>
        <translation>Upravit vlastnosti...</translation>
    </message>
    <message>
        <source>Open device dialog...</source>
        <translation>Otevřít dialog zařízení...</translation>
    </message>
    <message>
        <source>Opens device properties dialog</source>
        <translation>Otevře dialog vlastností zařízení</translation>
    </message>
    <message>
        <source>Opens device dialog</source>
        <translation>Otevře dialog zařízení</translation>
    </message>
    <message>
        <source>Show all registers</source>
        <translation>Zobrazit všechny registry</translation>
    </message>
    <message>
        <source>Displays all device registers</source>
        <translation>Zobrazí všechny registry zařízení</translation>
    </message>
    <message>
        <source>Refresh sensors</source>
        <translation>Obnovit čidla</translation>
    </message>
    <message>
        <source>Refresh sensor list</source>
        <translation>Obnovit seznam čidel</translation>
    </message>
</context>
<context>
    <name>WidgetDial</name>
    <message>
        <source>Properties...</source>
        <translation>Vlastnosti...</translation>
    </message>
    <message>
        <source>Remove sensor</source>
        <translation>Odebrat čidlo</translation>
    </message>
</context>
<context>
    <name>WidgetDialProperties</name>
    <message>
        <source>Dial properties</source>
        <translation>Vlastnosti ručkového ukazatele</translation>
    </message>
    <message>
        <source>Automatic range</source>
        <translation>Automatický rozsah</translation>
    </message>
    <message>
        <source>Manual range: Maximum</source>
        <translation>Ruční rozsah: maximum</translation>
    </message>
    <message>
        <source>Manual range: Minimum</source>
        <translation>Ruční rozsah: minimum</translation>
    </message>
</context>
<context>
    <name>WidgetFactory</name>
    <message>
        <source>Model selection</source>
        <translation>Modely</translation>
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
        <translation>Zařízení</translation>
    </message>
    <message>
        <source>ZEVI RSS reader</source>
        <translation>Čtečka RSS ZEVI</translation>
    </message>
    <message>
        <source>Actual values</source>
        <translation>Hodnoty</translation>
    </message>
    <message>
        <source>Data table</source>
        <translation>Tabulka dat</translation>
    </message>
    <message>
        <source>Dial</source>
        <translation>Ukazatel</translation>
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
    <name>WidgetGraphExport</name>
    <message>
        <source>Export image</source>
        <translation>Exportovat obrázek</translation>
    </message>
    <message>
        <source>Export settings</source>
        <translation>Nastavení exportu</translation>
    </message>
    <message>
        <source>&lt;b&gt;Exported image&lt;/b&gt;</source>
        <translation>&lt;b&gt;Exportovaný obrázek&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Set file...</source>
        <translation>Zvolit soubor...</translation>
    </message>
    <message>
        <source>px</source>
        <translation>px</translation>
    </message>
    <message>
        <source>Image width</source>
        <translation>Šířka obrázku</translation>
    </message>
    <message>
        <source>Image height</source>
        <translation>Výška obrázku</translation>
    </message>
    <message>
        <source>Exporting the image %1...</source>
        <translation>Exportuje se obrázek %1...</translation>
    </message>
    <message>
        <source>Export PNG image</source>
        <translation>Exportovat obrázek PNG</translation>
    </message>
    <message>
        <source>PNG images (*.png)</source>
        <translation>Obrázky PNG (*.png)</translation>
    </message>
    <message>
        <source>Choose the file to write the image to.</source>
        <translation>Zvolte soubor, do kterého se obrázek zapíše.</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>Soubor existuje</translation>
    </message>
    <message>
        <source>File exists. Overwrite?</source>
        <translation>Soubor již existuje. Přepsat?</translation>
    </message>
    <message>
        <source>Ouf of memory</source>
        <translation>Nedostatek paměti</translation>
    </message>
    <message>
        <source>Unable to allocate enough memory for the image. Image resolution may be too large.</source>
        <translation>Pro obrázek nelze vyhradit dostatek paměti. Rozlišení obrázku je možná příliš velké.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Chyba</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export image&lt;/b&gt;&lt;br&gt;%1&lt;br&gt;%2</source>
        <translation>&lt;b&gt;Obrázek nelze exportovat&lt;/b&gt;&lt;br&gt;%1&lt;br&gt;%2</translation>
    </message>
</context>
<context>
    <name>WidgetGraphProperties</name>
    <message>
        <source>Visual appearance</source>
        <translation>Vzhled</translation>
    </message>
    <message>
        <source>Set color...</source>
        <translation>Nastavit barvu...</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Barva</translation>
    </message>
    <message>
        <source>px</source>
        <translation>px</translation>
    </message>
    <message>
        <source>Line width</source>
        <translation>Šířka čáry</translation>
    </message>
    <message>
        <source>Fill chart</source>
        <translation>Vyplnit graf</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>[Y] axis properties</source>
        <translation>Vlastnosti osy [Y]</translation>
    </message>
    <message>
        <source>Show grid</source>
        <translation>Zobrazit mřížku</translation>
    </message>
    <message>
        <source>Shows grid on Y axis</source>
        <translation>Zobrazí mřížku na ose Y</translation>
    </message>
    <message>
        <source>Lock [Y] axis</source>
        <translation>Zamknout osu [Y]</translation>
    </message>
    <message>
        <source>Lock the range against accidental changes</source>
        <translation>Zamkne rozsah proti nechtěným změnám</translation>
    </message>
    <message>
        <source>Automatic range</source>
        <translation>Automatický rozsah</translation>
    </message>
    <message>
        <source>Manual range: Maximum</source>
        <translation>Ruční rozsah: maximum</translation>
    </message>
    <message>
        <source>Manual range: Minimum</source>
        <translation>Ruční rozsah: minimum</translation>
    </message>
    <message>
        <source>Set the units to be displayed</source>
        <translation>Nastavit zobrazované jednotky</translation>
    </message>
    <message>
        <source>Convert to unit</source>
        <translation>Převést na jednotku</translation>
    </message>
    <message>
        <source>Set as default sensor properties</source>
        <translation>Nastavit jako výchozí vlastnosti čidla</translation>
    </message>
    <message>
        <source>Chart properties: %1</source>
        <translation>Vlastnosti grafu: %1</translation>
    </message>
</context>
<context>
    <name>WidgetHorizon</name>
    <message>
        <source>Properties</source>
        <translation>Vlastnosti</translation>
    </message>
</context>
<context>
    <name>WidgetHorizonProperties</name>
    <message>
        <source>Horizon properties</source>
        <translation>Vlastnosti horizontu</translation>
    </message>
    <message>
        <source>Selected sensors</source>
        <translation>Vybraná čidla</translation>
    </message>
    <message>
        <source>Roll</source>
        <translation>Náklon</translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation>Klopení</translation>
    </message>
    <message>
        <source>Not set</source>
        <translation>Nenastaveno</translation>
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
    <name>WidgetMaps</name>
    <message>
        <source>No key for the map service %1 is set: only images already cached are shown.</source>
        <translation>Pro mapovou službu %1 není nastaven klíč: zobrazují se jen obrázky již uložené v mezipaměti.</translation>
    </message>
    <message>
        <source>Export to KML...</source>
        <translation>Exportovat do KML...</translation>
    </message>
    <message>
        <source>Map provider</source>
        <translation>Poskytovatel map</translation>
    </message>
    <message>
        <source>Set map provider and map type</source>
        <translation>Nastavit poskytovatele a typ mapy</translation>
    </message>
    <message>
        <source>Clear map cache</source>
        <translation>Vymazat mezipaměť map</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Vlastnosti</translation>
    </message>
</context>
<context>
    <name>WidgetMapsProperties</name>
    <message>
        <source>Map properties</source>
        <translation>Vlastnosti mapy</translation>
    </message>
    <message>
        <source>Position sensor</source>
        <translation>Čidlo polohy</translation>
    </message>
    <message>
        <source>Latitude</source>
        <translation>Zeměpisná šířka</translation>
    </message>
    <message>
        <source>Longitude</source>
        <translation>Zeměpisná délka</translation>
    </message>
    <message>
        <source>Restrict displayed route</source>
        <translation>Omezit zobrazenou trasu</translation>
    </message>
    <message>
        <source>Display only last</source>
        <translation>Zobrazit jen posledních</translation>
    </message>
    <message>
        <source>Line color</source>
        <translation>Barva čáry</translation>
    </message>
    <message>
        <source>Change line color</source>
        <translation>Změnit barvu čáry</translation>
    </message>
    <message>
        <source>Sensor</source>
        <translation>Čidlo</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Barva</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Hodnota</translation>
    </message>
    <message>
        <source>Not set</source>
        <translation>Nenastaveno</translation>
    </message>
</context>
<context>
    <name>WidgetModel</name>
    <message>
        <source>New model</source>
        <translation>Nový model</translation>
    </message>
    <message>
        <source>New folder</source>
        <translation>Nová složka</translation>
    </message>
    <message>
        <source>The model database is not available.</source>
        <translation>Databáze modelů není k dispozici.</translation>
    </message>
    <message>
        <source>Model name:</source>
        <translation>Název modelu:</translation>
    </message>
    <message>
        <source>[New model]</source>
        <translation>[Nový model]</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Chyba</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to create the model&lt;/b&gt;</source>
        <translation>&lt;b&gt;Model nelze vytvořit&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Folder name:</source>
        <translation>Název složky:</translation>
    </message>
    <message>
        <source>[New Folder]</source>
        <translation>[Nová složka]</translation>
    </message>
    <message>
        <source>Models</source>
        <translation>Modely</translation>
    </message>
    <message>
        <source>Create model...</source>
        <translation>Vytvořit model...</translation>
    </message>
    <message>
        <source>Edit model...</source>
        <translation>Upravit model...</translation>
    </message>
    <message>
        <source>Delete model</source>
        <translation>Smazat model</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Složky</translation>
    </message>
    <message>
        <source>Create folder...</source>
        <translation>Vytvořit složku...</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Upravit</translation>
    </message>
    <message>
        <source>Delete folder</source>
        <translation>Smazat složku</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Otevřít</translation>
    </message>
    <message>
        <source>Export log file</source>
        <translation>Exportovat soubor záznamu</translation>
    </message>
    <message>
        <source>Delete file</source>
        <translation>Smazat soubor</translation>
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
        <source>&lt;b&gt;Unable to export log file&lt;/b&gt;&lt;br&gt;Log file doesn&apos;t exist</source>
        <translation>&lt;b&gt;Soubor záznamu nelze exportovat&lt;/b&gt;&lt;br&gt;Soubor záznamu neexistuje</translation>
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
        <source>Really delete model and all its associated data?</source>
        <translation>Opravdu smazat model a všechna jeho data?</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to delete the model&lt;/b&gt;</source>
        <translation>&lt;b&gt;Model nelze smazat&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Really delete folder and all its contents?</source>
        <translation>Opravdu smazat složku a celý její obsah?</translation>
    </message>
    <message>
        <source>Really delete the log file?</source>
        <translation>Opravdu smazat soubor záznamu?</translation>
    </message>
</context>
<context>
    <name>WidgetRSS</name>
    <message>
        <source>ZEVI model RSS</source>
        <translation>RSS ZEVI model</translation>
    </message>
    <message>
        <source>&lt;tr class=&quot;%3&quot;&gt;&lt;td class=&quot;article&quot;&gt;&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;&lt;table cellpadding=&quot;5&quot;&gt;&lt;tr&gt;&lt;td bgcolor=&quot;#ffffff&quot; valign=&quot;middle&quot;&gt;%5&lt;/td&gt;&lt;td  valign=&quot;top&quot;&gt;&lt;div align=&quot;justify&quot;&gt;%4&lt;/div&gt;&lt;div align=&quot;right&quot;&gt;&lt;a href=&quot;%2&quot;&gt;Detail&lt;/a&gt;&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;&lt;/td&gt;&lt;/tr&gt;</source>
        <translation>&lt;tr class=&quot;%3&quot;&gt;&lt;td class=&quot;article&quot;&gt;&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;&lt;table cellpadding=&quot;5&quot;&gt;&lt;tr&gt;&lt;td bgcolor=&quot;#ffffff&quot; valign=&quot;middle&quot;&gt;%5&lt;/td&gt;&lt;td  valign=&quot;top&quot;&gt;&lt;div align=&quot;justify&quot;&gt;%4&lt;/div&gt;&lt;div align=&quot;right&quot;&gt;&lt;a href=&quot;%2&quot;&gt;Podrobnosti&lt;/a&gt;&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;&lt;/td&gt;&lt;/tr&gt;</translation>
    </message>
    <message>
        <source>%1/en/rss/</source>
        <translation>%1/cs/rss/</translation>
    </message>
</context>
<context>
    <name>WidgetTavoBusConfig</name>
    <message>
        <source>Channel %1</source>
        <translation>Kanál %1</translation>
    </message>
    <message>
        <source>TAVO Bus Device Properties</source>
        <translation>Vlastnosti zařízení TAVO Bus</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Chyba</translation>
    </message>
    <message>
        <source>Error loading device configuration file: %1</source>
        <translation>Chyba při načítání konfiguračního souboru zařízení: %1</translation>
    </message>
    <message>
        <source>%1 :: TAVO Bus</source>
        <translation>%1 :: TAVO Bus</translation>
    </message>
    <message>
        <source>&lt;b&gt;Execude command?&lt;/b&gt;&lt;p&gt;- %1&lt;/p&gt;</source>
        <translation>&lt;b&gt;Provést příkaz?&lt;/b&gt;&lt;p&gt;- %1&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Device error</source>
        <translation>Chyba zařízení</translation>
    </message>
    <message>
        <source>Error executing command</source>
        <translation>Chyba při provádění příkazu</translation>
    </message>
    <message>
        <source>The device window cannot be shown: the system gives it no OpenGL drawing.</source>
        <translation>Okno zařízení nelze zobrazit: systém mu neposkytuje kreslení OpenGL.</translation>
    </message>
</context>
<context>
    <name>WidgetTavoBusParams</name>
    <message>
        <source>RW values are editable in test mode.</source>
        <translation>Hodnoty RW lze upravovat v testovacím režimu.</translation>
    </message>
    <message>
        <source>Import settings from file...</source>
        <translation>Importovat nastavení ze souboru...</translation>
    </message>
    <message>
        <source>Export settings to file...</source>
        <translation>Exportovat nastavení do souboru...</translation>
    </message>
    <message>
        <source>TAVO Bus Device Properties</source>
        <translation>Vlastnosti zařízení TAVO Bus</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Chyba</translation>
    </message>
    <message>
        <source>Error loading device configuration file: %1</source>
        <translation>Chyba při načítání konfiguračního souboru zařízení: %1</translation>
    </message>
    <message>
        <source>TAVO Bus Device Properties: %1</source>
        <translation>Vlastnosti zařízení TAVO Bus: %1</translation>
    </message>
    <message>
        <source>The value %1 does not fit this parameter.</source>
        <translation>Hodnota %1 neodpovídá tomuto parametru.</translation>
    </message>
</context>
<context>
    <name>WidgetValuesQuick</name>
    <message>
        <source>Remove &quot;%1&quot;</source>
        <translation>Odebrat „%1“</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>Odebrat vše</translation>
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
<context>
    <name>WriteFailure</name>
    <message>
        <source>disk full</source>
        <translation>disk je plný</translation>
    </message>
    <message>
        <source>read-only disk</source>
        <translation>disk je pouze pro čtení</translation>
    </message>
    <message>
        <source>the file could not be created</source>
        <translation>soubor nelze vytvořit</translation>
    </message>
    <message>
        <source>%1
Reason: %2</source>
        <translation>%1
Důvod: %2</translation>
    </message>
</context>
</TS>
