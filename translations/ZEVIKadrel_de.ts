<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>AbstractDownloader</name>
    <message>
        <source>The download is larger than %1 bytes.</source>
        <translation>Der Download ist größer als %1 Bytes.</translation>
    </message>
    <message>
        <source>Unable to write the downloaded data: %1</source>
        <translation>Die heruntergeladenen Daten können nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>The server stopped answering.</source>
        <translation>Der Server antwortet nicht mehr.</translation>
    </message>
    <message>
        <source>The download ended early: %1 of %2 bytes arrived.</source>
        <translation>Der Download endete zu früh: %1 von %2 Bytes sind angekommen.</translation>
    </message>
</context>
<context>
    <name>AppDownloader</name>
    <message>
        <source>Unable to create folder %1.</source>
        <translation>Der Ordner %1 kann nicht angelegt werden.</translation>
    </message>
    <message>
        <source>The destination &quot;%1&quot; lies outside the apps folder.</source>
        <translation>Das Ziel „%1“ liegt außerhalb des App-Ordners.</translation>
    </message>
    <message>
        <source>File &quot;%1&quot; hash validation failed.</source>
        <translation>Die Prüfsummenprüfung der Datei „%1“ ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Unable to write file %1.</source>
        <translation>Die Datei %1 kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Download aborted.</source>
        <translation>Download abgebrochen.</translation>
    </message>
    <message>
        <source>Unable to write &quot;%1&quot; to the transmitter: %2</source>
        <translation>„%1“ kann nicht auf den Sender geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>AppManagerPage</name>
    <message>
        <source>Lua App Manager</source>
        <translation>Lua-App-Verwaltung</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>AppManagerPages</name>
    <message>
        <source>Lua App Manager</source>
        <translation>Lua-App-Verwaltung</translation>
    </message>
    <message>
        <source>Manage Lua applications in your Corvo transmitter.</source>
        <translation>Lua-Anwendungen in Ihrem Corvo-Sender verwalten.</translation>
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
        <translation>Version: %1</translation>
    </message>
    <message>
        <source>Supported transmitters:</source>
        <translation>Unterstützte Sender:</translation>
    </message>
    <message>
        <source>V%1+</source>
        <translation>ab V%1</translation>
    </message>
</context>
<context>
    <name>AppsListModel</name>
    <message>
        <source>Source &quot;%1&quot; is not valid app source.</source>
        <translation>Die Quelle „%1“ ist keine gültige App-Quelle.</translation>
    </message>
    <message>
        <source>Apps list already contains an app with the same filename as another app in source &quot;%1&quot;. This source will be ignored.</source>
        <translation>Die App-Liste enthält bereits eine App mit demselben Dateinamen wie eine andere App in der Quelle „%1“. Diese Quelle wird ignoriert.</translation>
    </message>
    <message>
        <source>Source &quot;%1&quot; is not valid app source. This source contains more apps with the same filename and will be ignored.</source>
        <translation>Die Quelle „%1“ ist keine gültige App-Quelle. Sie enthält mehrere Apps mit demselben Dateinamen und wird ignoriert.</translation>
    </message>
</context>
<context>
    <name>AppsManager</name>
    <message>
        <source>Install</source>
        <translation>Installieren</translation>
    </message>
    <message>
        <source>Uninstall</source>
        <translation>Deinstallieren</translation>
    </message>
    <message>
        <source>Show only installed</source>
        <translation>Nur installierte anzeigen</translation>
    </message>
    <message>
        <source>Show only updatable</source>
        <translation>Nur aktualisierbare anzeigen</translation>
    </message>
    <message>
        <source>Show only compatible</source>
        <translation>Nur kompatible anzeigen</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>An error occurred while downloading Lua-apps list. Try again later.</source>
        <translation>Beim Herunterladen der Liste der Lua-Apps ist ein Fehler aufgetreten. Versuchen Sie es später erneut.</translation>
    </message>
    <message>
        <source>Error message:</source>
        <translation>Fehlermeldung:</translation>
    </message>
    <message>
        <source>%1 applications found.</source>
        <translation>%1 Anwendungen gefunden.</translation>
    </message>
    <message>
        <source>Loading apps...</source>
        <translation>Apps werden geladen...</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Installing: %1.</source>
        <translation>Wird installiert: %1.</translation>
    </message>
    <message>
        <source>Updating: %1.</source>
        <translation>Wird aktualisiert: %1.</translation>
    </message>
    <message>
        <source>Failed to install %1.</source>
        <translation>%1 konnte nicht installiert werden.</translation>
    </message>
    <message>
        <source>%1 has been successfully installed.</source>
        <translation>%1 wurde erfolgreich installiert.</translation>
    </message>
    <message>
        <source>Removing: %1.</source>
        <translation>Wird entfernt: %1.</translation>
    </message>
    <message>
        <source>Failed to uninstall %1.</source>
        <translation>%1 konnte nicht deinstalliert werden.</translation>
    </message>
    <message>
        <source>%1 has been successfully uninstalled.</source>
        <translation>%1 wurde erfolgreich deinstalliert.</translation>
    </message>
</context>
<context>
    <name>BackupBackupProgressPage</name>
    <message>
        <source>Do you really want to cancel the backup process?</source>
        <translation>Möchten Sie die Sicherung wirklich abbrechen?</translation>
    </message>
    <message>
        <source>Corvo Transmitter Backup</source>
        <translation>Corvo-Sendersicherung</translation>
    </message>
    <message>
        <source>There was an error during creating the backup in database. Database might be corrupted. Try again later.</source>
        <translation>Beim Anlegen der Sicherung in der Datenbank ist ein Fehler aufgetreten. Die Datenbank ist möglicherweise beschädigt. Versuchen Sie es später erneut.</translation>
    </message>
</context>
<context>
    <name>BackupFinishPage</name>
    <message>
        <source>Corvo Transmitter Backup</source>
        <translation>Corvo-Sendersicherung</translation>
    </message>
    <message>
        <source>The transmitter backup has been successfully created.</source>
        <translation>Die Sicherung des Senders wurde erfolgreich erstellt.</translation>
    </message>
</context>
<context>
    <name>BackupInformationPage</name>
    <message>
        <source>Corvo Transmitter Backup</source>
        <translation>Corvo-Sendersicherung</translation>
    </message>
    <message>
        <source>Back up</source>
        <translation>Sichern</translation>
    </message>
    <message>
        <source>Backup location</source>
        <translation>Speicherort der Sicherung</translation>
    </message>
    <message>
        <source>Save backup to internal database</source>
        <translation>Sicherung in der internen Datenbank speichern</translation>
    </message>
    <message>
        <source>Backup name</source>
        <translation>Name der Sicherung</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Save backup to a file</source>
        <translation>Sicherung in einer Datei speichern</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Durchsuchen...</translation>
    </message>
    <message>
        <source>Backup contents</source>
        <translation>Inhalt der Sicherung</translation>
    </message>
    <message>
        <source>Backup file</source>
        <translation>Sicherungsdatei</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Please enter the backup name.</source>
        <translation>Bitte geben Sie einen Namen für die Sicherung ein.</translation>
    </message>
    <message>
        <source>Backup too large.</source>
        <translation>Sicherung zu groß.</translation>
    </message>
    <message>
        <source>Size of selected files is more than %1. Maximum allowed backup size for a database storage is %2. Deselect unnecessary files or save backup to a file.</source>
        <translation>Die ausgewählten Dateien sind größer als %1. Eine Sicherung in der Datenbank darf höchstens %2 groß sein. Wählen Sie nicht benötigte Dateien ab oder speichern Sie die Sicherung in einer Datei.</translation>
    </message>
    <message>
        <source>Large backup.</source>
        <translation>Große Sicherung.</translation>
    </message>
    <message>
        <source>It&apos;s recommended to keep the backup size in database under %1 but size of selected files is actually %2. Do you want to continue?</source>
        <translation>Es wird empfohlen, Sicherungen in der Datenbank kleiner als %1 zu halten, die ausgewählten Dateien sind jedoch %2 groß. Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>Invalid file location entered.</source>
        <translation>Ungültiger Speicherort angegeben.</translation>
    </message>
    <message>
        <source>Invalid file name entered.</source>
        <translation>Ungültiger Dateiname angegeben.</translation>
    </message>
</context>
<context>
    <name>BackupIntroPage</name>
    <message>
        <source>Corvo Transmitter Backup</source>
        <translation>Corvo-Sendersicherung</translation>
    </message>
    <message>
        <source>This wizard will guide you through a backup process of your ZEVI Corvo transmitter.</source>
        <translation>Dieser Assistent führt Sie durch die Sicherung Ihres ZEVI-Corvo-Senders.</translation>
    </message>
</context>
<context>
    <name>BackupPages</name>
    <message>
        <source>Transmitter Backup</source>
        <translation>Sendersicherung</translation>
    </message>
    <message>
        <source>Helps you to create a backup of your transmitter.</source>
        <translation>Hilft Ihnen, eine Sicherung Ihres Senders zu erstellen.</translation>
    </message>
</context>
<context>
    <name>BackupScope</name>
    <message>
        <source>Minimal</source>
        <translation>Minimal</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Benutzerdefiniert</translation>
    </message>
</context>
<context>
    <name>BackupSelectionPage</name>
    <message>
        <source>Corvo Transmitter Backup</source>
        <translation>Corvo-Sendersicherung</translation>
    </message>
    <message>
        <source>Select backup type:</source>
        <translation>Art der Sicherung wählen:</translation>
    </message>
</context>
<context>
    <name>BackupWorker</name>
    <message>
        <source>Unable to open the file</source>
        <translation>Die Datei kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>The transmitter is no longer connected. The backup was stopped.</source>
        <translation>Der Sender ist nicht mehr verbunden. Die Sicherung wurde abgebrochen.</translation>
    </message>
</context>
<context>
    <name>BackupsModel</name>
    <message>
        <source>Backup name</source>
        <translation>Name der Sicherung</translation>
    </message>
    <message>
        <source>Transmitter</source>
        <translation>Sender</translation>
    </message>
    <message>
        <source>Creation date</source>
        <translation>Erstellungsdatum</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
</context>
<context>
    <name>CProgTabs</name>
    <message>
        <source>%1. %2 Version %3</source>
        <translation>%1. %2 Version %3</translation>
    </message>
</context>
<context>
    <name>Config</name>
    <message>
        <source>Red</source>
        <translation>Rot</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blau</translation>
    </message>
</context>
<context>
    <name>DataTableExport</name>
    <message>
        <source>The table has %1 rows; a worksheet holds at most %2. Choose a longer sampling period.</source>
        <translation>Die Tabelle hat %1 Zeilen; ein Arbeitsblatt fasst höchstens %2. Wählen Sie ein längeres Abtastintervall.</translation>
    </message>
    <message>
        <source>The table has %1 columns; a worksheet holds at most %2.</source>
        <translation>Die Tabelle hat %1 Spalten; ein Arbeitsblatt fasst höchstens %2.</translation>
    </message>
    <message>
        <source>The workbook could not be built.</source>
        <translation>Die Arbeitsmappe konnte nicht erstellt werden.</translation>
    </message>
    <message>
        <source>The export was cancelled.</source>
        <translation>Der Export wurde abgebrochen.</translation>
    </message>
    <message>
        <source>The file could not be written.</source>
        <translation>Die Datei konnte nicht geschrieben werden.</translation>
    </message>
</context>
<context>
    <name>DataTableModel</name>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Exporting to CSV file...</source>
        <translation>Wird in eine CSV-Datei exportiert...</translation>
    </message>
    <message>
        <source>Exporting to Excel file...</source>
        <translation>Wird in eine Excel-Datei exportiert...</translation>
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
        <translation>Neuinitialisierung der Datenbank</translation>
    </message>
</context>
<context>
    <name>DeletableTreeView</name>
    <message>
        <source>The first column always stays shown</source>
        <translation>Die erste Spalte bleibt immer sichtbar</translation>
    </message>
</context>
<context>
    <name>DeviceDialogFrame</name>
    <message>
        <source>Load</source>
        <translation>Laden</translation>
    </message>
</context>
<context>
    <name>DeviceTreeBuilder</name>
    <message>
        <source>Device</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>ID: [%1:%2], Version %3, HW %4</source>
        <translation>ID: [%1:%2], Version %3, HW %4</translation>
    </message>
</context>
<context>
    <name>DeviceUpdater</name>
    <message>
        <source>Please reconnect your device to the USB Adapter.</source>
        <translation>Bitte schließen Sie das Gerät erneut an den USB-Adapter an.</translation>
    </message>
    <message>
        <source>Device Disconnected</source>
        <translation>Gerät getrennt</translation>
    </message>
    <message>
        <source>Update finished</source>
        <translation>Aktualisierung abgeschlossen</translation>
    </message>
    <message>
        <source>Device detected</source>
        <translation>Gerät erkannt</translation>
    </message>
    <message>
        <source>Error getting device info</source>
        <translation>Fehler beim Lesen der Geräteinformationen</translation>
    </message>
    <message>
        <source>Connected: ID = [%1:%2], Firmware ver.: &lt;b&gt;%3&lt;/b&gt; &lt;i&gt;(HW=%4, BL=%5)&lt;/i&gt;</source>
        <translation>Verbunden: ID = [%1:%2], Firmware-Version: &lt;b&gt;%3&lt;/b&gt; &lt;i&gt;(HW=%4, BL=%5)&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Invalid update file.</source>
        <translation>Ungültige Aktualisierungsdatei.</translation>
    </message>
    <message>
        <source>Unable to open the update file.</source>
        <translation>Die Aktualisierungsdatei kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Error while programming the device. Retrying.</source>
        <translation>Fehler beim Programmieren des Geräts. Neuer Versuch.</translation>
    </message>
</context>
<context>
    <name>Dial</name>
    <message>
        <source>Drag sensor param here</source>
        <translation>Sensor hier ablegen</translation>
    </message>
</context>
<context>
    <name>DialogConfig</name>
    <message>
        <source>Configuration</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Note: The language change will take effect after restart!</source>
        <translation>Hinweis: Die Sprachänderung wird nach einem Neustart wirksam!</translation>
    </message>
    <message>
        <source>Select communication port</source>
        <translation>Kommunikationsanschluss wählen</translation>
    </message>
    <message>
        <source>COM Port</source>
        <translation>COM-Port</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>Testen</translation>
    </message>
    <message>
        <source>Select joystick</source>
        <translation>Joystick wählen</translation>
    </message>
    <message>
        <source>Use joystick</source>
        <translation>Joystick verwenden</translation>
    </message>
    <message>
        <source>Delete program cache</source>
        <translation>Programm-Cache löschen</translation>
    </message>
    <message>
        <source>Delete cached sensors</source>
        <translation>Gespeicherte Sensoren löschen</translation>
    </message>
    <message>
        <source>Delete cached maps</source>
        <translation>Gespeicherte Karten löschen</translation>
    </message>
    <message>
        <source>Delete cached firmware updates</source>
        <translation>Gespeicherte Firmware-Aktualisierungen löschen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Open &quot;Transmitter Wizard&quot; after connecting the transmitter</source>
        <translation>„Sender-Assistent“ nach dem Anschließen des Senders öffnen</translation>
    </message>
    <message>
        <source>Check for updates on startup</source>
        <translation>Beim Start nach Aktualisierungen suchen</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>Anzeige</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Farbschema</translation>
    </message>
    <message>
        <source>Apps sources</source>
        <translation>App-Quellen</translation>
    </message>
    <message>
        <source>Info: One repository per line in the following format:</source>
        <translation>Info: Ein Repository pro Zeile im folgenden Format:</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keiner</translation>
    </message>
    <message>
        <source>%1	Axes: %2</source>
        <translation>%1	Achsen: %2</translation>
    </message>
    <message>
        <source>Test (%1)</source>
        <translation>Testen (%1)</translation>
    </message>
    <message>
        <source>Opened</source>
        <translation>geöffnet</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>geschlossen</translation>
    </message>
    <message>
        <source>Device: %1</source>
        <translation>Gerät: %1</translation>
    </message>
    <message>
        <source>Delete cache (deleted)</source>
        <translation>Cache löschen (gelöscht)</translation>
    </message>
    <message>
        <source>Unable to delete the cached sensors.</source>
        <translation>Die gespeicherten Sensoren können nicht gelöscht werden.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>DialogEditLog</name>
    <message>
        <source>Edit log file</source>
        <translation>Logdatei bearbeiten</translation>
    </message>
    <message>
        <source>Log properties</source>
        <translation>Logeigenschaften</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>&lt;b&gt;The log file could not be found&lt;/b&gt;&lt;br&gt;It was deleted or moved meanwhile; nothing was changed.</source>
        <translation>&lt;b&gt;Die Logdatei wurde nicht gefunden&lt;/b&gt;&lt;br&gt;Sie wurde inzwischen gelöscht oder verschoben; es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to save the log file&apos;s properties&lt;/b&gt;</source>
        <translation>&lt;b&gt;Die Eigenschaften der Logdatei können nicht gespeichert werden&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>DialogKMLExport</name>
    <message>
        <source>KML Export Properties</source>
        <translation>Eigenschaften des KML-Exports</translation>
    </message>
    <message>
        <source>Coordinate properties</source>
        <translation>Koordinateneigenschaften</translation>
    </message>
    <message>
        <source>GPS Latitude</source>
        <translation>GPS-Breitengrad</translation>
    </message>
    <message>
        <source>GPS Longitude</source>
        <translation>GPS-Längengrad</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>%1%2. Param</source>
        <translation>%1%2. Parameter</translation>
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
        <translation>Layout wählen</translation>
    </message>
    <message>
        <source>Select layout from the list</source>
        <translation>Layout aus der Liste wählen</translation>
    </message>
    <message>
        <source>Delete layout</source>
        <translation>Layout löschen</translation>
    </message>
    <message>
        <source>Date: %1&lt;br&gt;%2</source>
        <translation>Datum: %1&lt;br&gt;%2</translation>
    </message>
    <message>
        <source>d-M-yyyy</source>
        <translation>d.M.yyyy</translation>
    </message>
    <message>
        <source>&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;%2&lt;br&gt;&lt;br&gt;&lt;i&gt;Created: %3&lt;/i&gt;</source>
        <translation>&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;%2&lt;br&gt;&lt;br&gt;&lt;i&gt;Erstellt: %3&lt;/i&gt;</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Bestätigung</translation>
    </message>
    <message>
        <source>Really delete layout?</source>
        <translation>Layout wirklich löschen?</translation>
    </message>
</context>
<context>
    <name>DialogLoadLog</name>
    <message>
        <source>Save log file to database</source>
        <translation>Logdatei in der Datenbank speichern</translation>
    </message>
    <message>
        <source>Assign model and folder</source>
        <translation>Modell und Ordner zuweisen</translation>
    </message>
    <message>
        <source>Log properties</source>
        <translation>Logeigenschaften</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Hint: Select a model first.</source>
        <translation>Hinweis: Wählen Sie zuerst ein Modell.</translation>
    </message>
    <message>
        <source>d-M-yyyy hh:mm:ss</source>
        <translation>d.M.yyyy hh:mm:ss</translation>
    </message>
    <message>
        <source>Storing the log file...</source>
        <translation>Logdatei wird gespeichert...</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to store the log file&lt;/b&gt;&lt;br&gt;The chosen model or folder is gone.</source>
        <translation>&lt;b&gt;Logdatei kann nicht gespeichert werden&lt;/b&gt;&lt;br&gt;Das gewählte Modell oder der gewählte Ordner existiert nicht mehr.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to store the log file&lt;/b&gt;&lt;br&gt;The database refused it.</source>
        <translation>&lt;b&gt;Logdatei kann nicht gespeichert werden&lt;/b&gt;&lt;br&gt;Die Datenbank hat sie abgelehnt.</translation>
    </message>
</context>
<context>
    <name>DialogLoadLogs</name>
    <message>
        <source>Save log file to database</source>
        <translation>Logdatei in der Datenbank speichern</translation>
    </message>
    <message>
        <source>Assign model and folder</source>
        <translation>Modell und Ordner zuweisen</translation>
    </message>
    <message>
        <source>Storing the log files...</source>
        <translation>Logdateien werden gespeichert...</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to store the log files&lt;/b&gt;&lt;br&gt;The chosen model or folder is gone.</source>
        <translation>&lt;b&gt;Logdateien können nicht gespeichert werden&lt;/b&gt;&lt;br&gt;Das gewählte Modell oder der gewählte Ordner existiert nicht mehr.</translation>
    </message>
    <message numerus="yes">
        <source>&lt;b&gt;Unable to store the log file %1&lt;/b&gt;&lt;br&gt;The database refused it.&lt;br&gt;%n log file(s) of %2 stored.</source>
        <translation>
            <numerusform>&lt;b&gt;Logdatei %1 kann nicht gespeichert werden&lt;/b&gt;&lt;br&gt;Die Datenbank hat sie abgelehnt.&lt;br&gt;%n von %2 Logdateien wurde gespeichert.</numerusform>
            <numerusform>&lt;b&gt;Logdatei %1 kann nicht gespeichert werden&lt;/b&gt;&lt;br&gt;Die Datenbank hat sie abgelehnt.&lt;br&gt;%n von %2 Logdateien wurden gespeichert.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DialogQXTaska</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Recordings</source>
        <translation>Aufzeichnungen</translation>
    </message>
    <message>
        <source>Audio files</source>
        <translation>Audiodateien</translation>
    </message>
    <message>
        <source>QUIBEX screen</source>
        <translation>QUIBEX-Bildschirm</translation>
    </message>
    <message>
        <source>QUIBEX taska Dialog</source>
        <translation>QUIBEX taska – Dialog</translation>
    </message>
    <message>
        <source>Filename</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>QUIBEX taska Error</source>
        <translation>QUIBEX taska – Fehler</translation>
    </message>
    <message>
        <source>Error loading data record</source>
        <translation>Fehler beim Laden des Datensatzes</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Neu verbinden</translation>
    </message>
</context>
<context>
    <name>DialogSaveLayout</name>
    <message>
        <source>Save layout to database</source>
        <translation>Layout in der Datenbank speichern</translation>
    </message>
    <message>
        <source>Save layout</source>
        <translation>Layout speichern</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Layout name</source>
        <translation>Layoutname</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Please set the layout name</source>
        <translation>Bitte geben Sie einen Layoutnamen ein</translation>
    </message>
    <message>
        <source>Layout error</source>
        <translation>Layoutfehler</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to save layout:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Layout kann nicht gespeichert werden:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
</context>
<context>
    <name>DialogTRAKON</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Recordings</source>
        <translation>Aufzeichnungen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>TRAKON Import</source>
        <translation>TRAKON-Import</translation>
    </message>
    <message>
        <source>No records found.</source>
        <translation>Keine Aufzeichnungen gefunden.</translation>
    </message>
    <message numerus="yes">
        <source>Download cancelled: %n finished track(s) kept as logs.</source>
        <translation>
            <numerusform>Download abgebrochen: %n fertiger Track bleibt als Log erhalten.</numerusform>
            <numerusform>Download abgebrochen: %n fertige Tracks bleiben als Logs erhalten.</numerusform>
        </translation>
    </message>
    <message>
        <source>Download cancelled.</source>
        <translation>Download abgebrochen.</translation>
    </message>
    <message>
        <source>TRAKON Importer Error</source>
        <translation>TRAKON-Importfehler</translation>
    </message>
    <message>
        <source>Error loading data record</source>
        <translation>Fehler beim Laden des Datensatzes</translation>
    </message>
    <message>
        <source>%1 of %2 tracks downloaded; they are kept as logs.</source>
        <translation>%1 von %2 Tracks heruntergeladen; sie bleiben als Logs erhalten.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>DialogUpdater</name>
    <message>
        <source>Device Updater</source>
        <translation>Geräteaktualisierung</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Selected port:</source>
        <translation>Ausgewählter Port:</translation>
    </message>
    <message>
        <source>Clear text</source>
        <translation>Text löschen</translation>
    </message>
    <message>
        <source>Selected update</source>
        <translation>Ausgewählte Aktualisierung</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Select a file...</source>
        <translation>Datei auswählen...</translation>
    </message>
    <message>
        <source>Next device...</source>
        <translation>Nächstes Gerät...</translation>
    </message>
    <message>
        <source>Overview</source>
        <translation>Übersicht</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Filter devices using wildcards&lt;br/&gt;* - matches zero or more of any characters&lt;br/&gt;? - matches any single character&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Geräte mit Platzhaltern filtern&lt;br/&gt;* - entspricht null oder mehr beliebigen Zeichen&lt;br/&gt;? - entspricht genau einem beliebigen Zeichen&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Clears the Filter</source>
        <translation>Löscht den Filter</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>yyyy-M-d hh:mm:ss</source>
        <translation>d.M.yyyy hh:mm:ss</translation>
    </message>
    <message>
        <source>Setting updater mode</source>
        <translation>Aktualisierungsmodus wird eingestellt</translation>
    </message>
    <message>
        <source>Serial port closed</source>
        <translation>Serielle Schnittstelle geschlossen</translation>
    </message>
    <message>
        <source>Device database doesn&apos;t exist</source>
        <translation>Die Gerätedatenbank existiert nicht</translation>
    </message>
    <message>
        <source>Update not found</source>
        <translation>Aktualisierung nicht gefunden</translation>
    </message>
    <message>
        <source>Open update file</source>
        <translation>Aktualisierungsdatei öffnen</translation>
    </message>
    <message>
        <source>Binary files (*.bin)</source>
        <translation>Binärdateien (*.bin)</translation>
    </message>
    <message>
        <source>Custom update file. Press &lt;b&gt;Update&lt;/b&gt; to start the update.</source>
        <translation>Eigene Aktualisierungsdatei. Drücken Sie &lt;b&gt;Aktualisieren&lt;/b&gt;, um die Aktualisierung zu starten.</translation>
    </message>
    <message>
        <source>The update is running: wait until it has finished.</source>
        <translation>Die Aktualisierung läuft: Warten Sie, bis sie abgeschlossen ist.</translation>
    </message>
    <message>
        <source>The update stopped before it had finished: the sensor must be updated again.</source>
        <translation>Die Aktualisierung wurde vor ihrem Ende abgebrochen: Der Sensor muss erneut aktualisiert werden.</translation>
    </message>
    <message>
        <source>&lt;b&gt;The update stopped before it had finished.&lt;/b&gt;&lt;br&gt;The sensor must be updated again: once it is connected, choose the version and press Update.</source>
        <translation>&lt;b&gt;Die Aktualisierung wurde vor ihrem Ende abgebrochen.&lt;/b&gt;&lt;br&gt;Der Sensor muss erneut aktualisiert werden: Sobald er verbunden ist, die Version wählen und Aktualisieren drücken.</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Neu verbinden</translation>
    </message>
</context>
<context>
    <name>FileDownloader</name>
    <message>
        <source>Unexpected error: Unable to open in memory buffer!</source>
        <translation>Unerwarteter Fehler: Der Speicherpuffer kann nicht geöffnet werden!</translation>
    </message>
</context>
<context>
    <name>FileJobPage</name>
    <message>
        <source>Show details</source>
        <translation>Details anzeigen</translation>
    </message>
    <message>
        <source>Hide details</source>
        <translation>Details ausblenden</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Finished.</source>
        <translation>Fertig.</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Bestätigung</translation>
    </message>
    <message>
        <source>Canceled.</source>
        <translation>Abgebrochen.</translation>
    </message>
</context>
<context>
    <name>FileReplacer</name>
    <message>
        <source>%1 is a folder</source>
        <translation>%1 ist ein Ordner</translation>
    </message>
    <message>
        <source>Unable to write %1</source>
        <translation>%1 kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>%1 was not opened</source>
        <translation>%1 wurde nicht geöffnet</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Abgebrochen</translation>
    </message>
</context>
<context>
    <name>FormAbout</name>
    <message>
        <source>&lt;h2&gt;ZEVI&lt;/h2&gt;&lt;h3&gt;ZEVI Kadrel  &lt;i&gt;V %1&lt;/i&gt;&lt;/h3&gt;&lt;p&gt;ZEVI&lt;br&gt;Example Street 1&lt;br&gt;000 00 Example City&lt;/p&gt;&lt;table cellspacing=&quot;0&quot;&gt;&lt;tr&gt;&lt;td&gt;Tel.:&lt;/td&gt;&lt;td style=&quot;padding-left: 2ex&quot;&gt;+000 000 000 001&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;/td&gt;&lt;td style=&quot;padding-left: 2ex&quot;&gt;+000 000 000 002&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;/td&gt;&lt;td&gt;&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;E-mail:&lt;/td&gt;&lt;td style=&quot;padding-left: 2ex&quot;&gt;&lt;a href=&quot;mailto:info@zevi.example&quot;&gt;info@zevi.example&lt;/a&gt;&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Web:&lt;/td&gt;&lt;td style=&quot;padding-left: 2ex&quot;&gt;&lt;a href=&quot;https://www.zevi.example&quot;&gt;www.zevi.example&lt;/a&gt;&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;&lt;p&gt;Compiled with Qt %2, %3&lt;br&gt;%4&lt;/p&gt;</source>
        <translation>&lt;h2&gt;ZEVI&lt;/h2&gt;&lt;h3&gt;ZEVI Kadrel  &lt;i&gt;V %1&lt;/i&gt;&lt;/h3&gt;&lt;p&gt;ZEVI&lt;br&gt;Example Street 1&lt;br&gt;000 00 Example City&lt;/p&gt;&lt;table cellspacing=&quot;0&quot;&gt;&lt;tr&gt;&lt;td&gt;Tel.:&lt;/td&gt;&lt;td style=&quot;padding-left: 2ex&quot;&gt;+000 000 000 001&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;/td&gt;&lt;td style=&quot;padding-left: 2ex&quot;&gt;+000 000 000 002&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&lt;/td&gt;&lt;td&gt;&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;E-Mail:&lt;/td&gt;&lt;td style=&quot;padding-left: 2ex&quot;&gt;&lt;a href=&quot;mailto:info@zevi.example&quot;&gt;info@zevi.example&lt;/a&gt;&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;Web:&lt;/td&gt;&lt;td style=&quot;padding-left: 2ex&quot;&gt;&lt;a href=&quot;https://www.zevi.example&quot;&gt;www.zevi.example&lt;/a&gt;&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;&lt;p&gt;Kompiliert mit Qt %2, %3&lt;br&gt;%4&lt;/p&gt;</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
</context>
<context>
    <name>GPSMaps</name>
    <message>
        <source>roadmap</source>
        <translation>Straßenkarte</translation>
    </message>
    <message>
        <source>satellite</source>
        <translation>Satellit</translation>
    </message>
    <message>
        <source>terrain</source>
        <translation>Gelände</translation>
    </message>
    <message>
        <source>hybrid</source>
        <translation>Hybrid</translation>
    </message>
    <message>
        <source>Road</source>
        <translation>Straße</translation>
    </message>
    <message>
        <source>AerialWithLabels</source>
        <translation>Luftbild mit Beschriftung</translation>
    </message>
    <message>
        <source>Error saving maps cache</source>
        <translation>Fehler beim Speichern des Karten-Caches</translation>
    </message>
</context>
<context>
    <name>LatestValuesMenu</name>
    <message>
        <source>Latest values</source>
        <translation>Neueste Werte</translation>
    </message>
    <message>
        <source>Values under cursor</source>
        <translation>Werte unter dem Cursor</translation>
    </message>
</context>
<context>
    <name>LogFileLoader</name>
    <message>
        <source>Sensor</source>
        <translation>Sensor</translation>
    </message>
</context>
<context>
    <name>Logger</name>
    <message>
        <source>Application exit</source>
        <translation>Programmende</translation>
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
        <translation>Datei</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Layout</translation>
    </message>
    <message>
        <source>Playback</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Werkzeuge</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Open log file</source>
        <translation>Logdatei öffnen</translation>
    </message>
    <message>
        <source>Select &amp; open log file</source>
        <translation>Logdatei auswählen und öffnen</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Close log file</source>
        <translation>Logdatei schließen</translation>
    </message>
    <message>
        <source>Ctrl+F4</source>
        <translation>Ctrl+F4</translation>
    </message>
    <message>
        <source>Export log file</source>
        <translation>Logdatei exportieren</translation>
    </message>
    <message>
        <source>Reset toolbars</source>
        <translation>Werkzeugleisten zurücksetzen</translation>
    </message>
    <message>
        <source>Reset toolbars to the default state</source>
        <translation>Werkzeugleisten auf den Standard zurücksetzen</translation>
    </message>
    <message>
        <source>Configuration...</source>
        <translation>Einstellungen...</translation>
    </message>
    <message>
        <source>Opens configuraiton dialog</source>
        <translation>Öffnet den Einstellungsdialog</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Exits the application</source>
        <translation>Beendet das Programm</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>Load layout</source>
        <translation>Layout laden</translation>
    </message>
    <message>
        <source>Save layout</source>
        <translation>Layout speichern</translation>
    </message>
    <message>
        <source>Export layout...</source>
        <translation>Layout exportieren...</translation>
    </message>
    <message>
        <source>Export current layout to file</source>
        <translation>Aktuelles Layout in eine Datei exportieren</translation>
    </message>
    <message>
        <source>Import layout...</source>
        <translation>Layout importieren...</translation>
    </message>
    <message>
        <source>Import layout from file</source>
        <translation>Layout aus einer Datei importieren</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>Wiedergabe/Pause</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>.</source>
        <translation>.</translation>
    </message>
    <message>
        <source>Next Step</source>
        <translation>Nächster Schritt</translation>
    </message>
    <message>
        <source>Ctrl+Right</source>
        <translation>Ctrl+Right</translation>
    </message>
    <message>
        <source>Previous Step</source>
        <translation>Vorheriger Schritt</translation>
    </message>
    <message>
        <source>Ctrl+Left</source>
        <translation>Ctrl+Left</translation>
    </message>
    <message>
        <source>Increase Rate</source>
        <translation>Geschwindigkeit erhöhen</translation>
    </message>
    <message>
        <source>Ctrl+Up</source>
        <translation>Ctrl+Up</translation>
    </message>
    <message>
        <source>Decrease Rate</source>
        <translation>Geschwindigkeit verringern</translation>
    </message>
    <message>
        <source>Ctrl+Down</source>
        <translation>Ctrl+Down</translation>
    </message>
    <message>
        <source>Reset Rate</source>
        <translation>Geschwindigkeit zurücksetzen</translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation>Ctrl+R</translation>
    </message>
    <message>
        <source>Start Real-Time Recording</source>
        <translation>Echtzeitaufzeichnung starten</translation>
    </message>
    <message>
        <source>Ctrl+Shift+R</source>
        <translation>Ctrl+Shift+R</translation>
    </message>
    <message>
        <source>Device Updater</source>
        <translation>Geräteaktualisierung</translation>
    </message>
    <message>
        <source>Corvo-EF Emulator</source>
        <translation>Corvo-EF-Emulator</translation>
    </message>
    <message>
        <source>Appkiln</source>
        <translation>Appkiln</translation>
    </message>
    <message>
        <source>Transmitter Wizard</source>
        <translation>Sender-Assistent</translation>
    </message>
    <message>
        <source>QUIBEX taska</source>
        <translation>QUIBEX taska</translation>
    </message>
    <message>
        <source>TRAKON Import</source>
        <translation>TRAKON-Import</translation>
    </message>
    <message>
        <source>Help contents</source>
        <translation>Hilfeinhalt</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>Changelog</source>
        <translation>Änderungsprotokoll</translation>
    </message>
    <message>
        <source>Check for updates</source>
        <translation>Nach Aktualisierungen suchen</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>&lt;b&gt;Error loading database&lt;/b&gt;&lt;br&gt;&lt;br&gt;Exiting...</source>
        <translation>&lt;b&gt;Fehler beim Laden der Datenbank&lt;/b&gt;&lt;br&gt;&lt;br&gt;Das Programm wird beendet...</translation>
    </message>
    <message>
        <source>Checking for testing builds is enabled! Start with &quot;-disabletest&quot; parameter to disable.</source>
        <translation>Die Suche nach Testversionen ist eingeschaltet! Zum Ausschalten mit dem Parameter &quot;-disabletest&quot; starten.</translation>
    </message>
    <message>
        <source>Error creating user data</source>
        <translation>Fehler beim Anlegen der Benutzerdaten</translation>
    </message>
    <message>
        <source>&lt;b&gt;Configuration not loaded&lt;/b&gt;&lt;br&gt;&lt;br&gt;Reinitializing...</source>
        <translation>&lt;b&gt;Einstellungen nicht geladen&lt;/b&gt;&lt;br&gt;&lt;br&gt;Neuinitialisierung...</translation>
    </message>
    <message>
        <source>Error while closing</source>
        <translation>Fehler beim Schließen</translation>
    </message>
    <message>
        <source>Unable to save application data</source>
        <translation>Programmdaten können nicht gespeichert werden</translation>
    </message>
    <message>
        <source>Unable to save configuration</source>
        <translation>Einstellungen können nicht gespeichert werden</translation>
    </message>
    <message>
        <source>Critical Error</source>
        <translation>Kritischer Fehler</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Neu verbinden</translation>
    </message>
    <message>
        <source>Serial port connected</source>
        <translation>Serielle Schnittstelle verbunden</translation>
    </message>
    <message>
        <source>Serial port closed</source>
        <translation>Serielle Schnittstelle geschlossen</translation>
    </message>
    <message numerus="yes">
        <source>&lt;b&gt;%n logs were downloaded.&lt;/b&gt;&lt;br&gt;&lt;br&gt;Storing several logs at once is not available in this version; download the logs one at a time.</source>
        <translation>
            <numerusform>&lt;b&gt;%n Log wurde heruntergeladen.&lt;/b&gt;&lt;br&gt;&lt;br&gt;Das Speichern mehrerer Logs auf einmal ist in dieser Version nicht verfügbar; laden Sie die Logs einzeln herunter.</numerusform>
            <numerusform>&lt;b&gt;%n Logs wurden heruntergeladen.&lt;/b&gt;&lt;br&gt;&lt;br&gt;Das Speichern mehrerer Logs auf einmal ist in dieser Version nicht verfügbar; laden Sie die Logs einzeln herunter.</numerusform>
        </translation>
    </message>
    <message>
        <source>Save as KML file</source>
        <translation>Als KML-Datei speichern</translation>
    </message>
    <message>
        <source>KML files (*.kml);;All files(*.*)</source>
        <translation>KML-Dateien (*.kml);;Alle Dateien(*.*)</translation>
    </message>
    <message>
        <source>Sensor Error</source>
        <translation>Sensorfehler</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export KML file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;Sensor doesn&apos;t exist&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;KML-Datei kann nicht exportiert werden:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;Der Sensor existiert nicht&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export KML file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;Sensor has no samples&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;KML-Datei kann nicht exportiert werden:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;Der Sensor hat keine Messwerte&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>KML Export Error</source>
        <translation>KML-Exportfehler</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export KML file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;KML-Datei kann nicht exportiert werden:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Another log file is being opened.</source>
        <translation>Es wird gerade eine andere Logdatei geöffnet.</translation>
    </message>
    <message>
        <source>Opening the log file %1...</source>
        <translation>Logdatei %1 wird geöffnet...</translation>
    </message>
    <message>
        <source>Opening the log file was cancelled.</source>
        <translation>Das Öffnen der Logdatei wurde abgebrochen.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to load the logfile:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Logdatei kann nicht geladen werden:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Open ZEVI Corvo log file</source>
        <translation>ZEVI-Corvo-Logdatei öffnen</translation>
    </message>
    <message>
        <source>Log files (*.log *.zml *.nmea *.txt);;All files(*.*)</source>
        <translation>Logdateien (*.log *.zml *.nmea *.txt);;Alle Dateien(*.*)</translation>
    </message>
    <message>
        <source>ZEVI Kadrel: Data Window</source>
        <translation>ZEVI Kadrel: Datenfenster</translation>
    </message>
    <message>
        <source>Layout error</source>
        <translation>Layoutfehler</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to import default layout file&lt;/b&gt;</source>
        <translation>&lt;b&gt;Die Standard-Layoutdatei kann nicht importiert werden&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Save layout as</source>
        <translation>Layout speichern unter</translation>
    </message>
    <message>
        <source>JSON data files (*.jsn);;All files(*.*)</source>
        <translation>JSON-Datendateien (*.jsn);;Alle Dateien(*.*)</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to save layout file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Layoutdatei kann nicht gespeichert werden:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Import layout</source>
        <translation>Layout importieren</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to import layout file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Layoutdatei kann nicht importiert werden:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to load layout:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Layout kann nicht geladen werden:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Opening the stored log...</source>
        <translation>Gespeichertes Log wird geöffnet...</translation>
    </message>
    <message>
        <source>Opening the log was cancelled.</source>
        <translation>Das Öffnen des Logs wurde abgebrochen.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to load the logfile&lt;/b&gt;</source>
        <translation>&lt;b&gt;Logdatei kann nicht geladen werden&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to load layout for model:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;Loading default layout now...</source>
        <translation>&lt;b&gt;Layout des Modells kann nicht geladen werden:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;Das Standardlayout wird geladen...</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to save session for the current model:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Sitzung des aktuellen Modells kann nicht gespeichert werden:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Save as Log file</source>
        <translation>Als Logdatei speichern</translation>
    </message>
    <message>
        <source>LOG files (*.log);;All files(*.*)</source>
        <translation>LOG-Dateien (*.log);;Alle Dateien(*.*)</translation>
    </message>
    <message>
        <source>Exporting the log file %1...</source>
        <translation>Logdatei %1 wird exportiert...</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export log file&lt;/b&gt;&lt;br&gt;Error writing to disk</source>
        <translation>&lt;b&gt;Logdatei kann nicht exportiert werden&lt;/b&gt;&lt;br&gt;Fehler beim Schreiben auf den Datenträger</translation>
    </message>
    <message>
        <source>index-en.html</source>
        <translation>index-de.html</translation>
    </message>
    <message>
        <source>changelog-en.html</source>
        <translation>changelog-en.html</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Aufnahme</translation>
    </message>
    <message>
        <source>Start real-time telemetry</source>
        <translation>Echtzeit-Telemetrie starten</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Pause real-time telemetry</source>
        <translation>Echtzeit-Telemetrie anhalten</translation>
    </message>
    <message>
        <source>Stop real-time telemetry</source>
        <translation>Echtzeit-Telemetrie stoppen</translation>
    </message>
    <message>
        <source>Telemetry recording controls</source>
        <translation>Steuerung der Telemetrieaufnahme</translation>
    </message>
    <message>
        <source>Telemetry playback controls</source>
        <translation>Steuerung der Telemetriewiedergabe</translation>
    </message>
    <message>
        <source>Position in time</source>
        <translation>Zeitposition</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Start/pause playback</source>
        <translation>Wiedergabe starten/anhalten</translation>
    </message>
    <message>
        <source>Stop playback</source>
        <translation>Wiedergabe stoppen</translation>
    </message>
    <message>
        <source>New &lt;i&gt;testing&lt;/i&gt; version of ZEVI Kadrel is available: &lt;b&gt;%1&lt;/b&gt;.&lt;br&gt;&lt;br&gt;Close the program and download the update?</source>
        <translation>Eine neue &lt;i&gt;Test&lt;/i&gt;version von ZEVI Kadrel ist verfügbar: &lt;b&gt;%1&lt;/b&gt;.&lt;br&gt;&lt;br&gt;Programm schließen und die Aktualisierung herunterladen?</translation>
    </message>
    <message>
        <source>New version of ZEVI Kadrel is available: &lt;b&gt;%1&lt;/b&gt;.&lt;br&gt;&lt;br&gt;Close the program and download the update?</source>
        <translation>Eine neue Version von ZEVI Kadrel ist verfügbar: &lt;b&gt;%1&lt;/b&gt;.&lt;br&gt;&lt;br&gt;Programm schließen und die Aktualisierung herunterladen?</translation>
    </message>
    <message>
        <source>ZEVI Kadrel Update</source>
        <translation>ZEVI-Kadrel-Aktualisierung</translation>
    </message>
    <message>
        <source>Unable to start the updater, please update manually.</source>
        <translation>Das Aktualisierungsprogramm kann nicht gestartet werden, bitte aktualisieren Sie manuell.</translation>
    </message>
    <message>
        <source>New definition of device updates from &lt;b&gt;%1&lt;/b&gt; is available.&lt;br&gt;&lt;br&gt;Download the definition?</source>
        <translation>Eine neue Definition der Geräteaktualisierungen vom &lt;b&gt;%1&lt;/b&gt; ist verfügbar.&lt;br&gt;&lt;br&gt;Definition herunterladen?</translation>
    </message>
    <message>
        <source>Error getting device updates</source>
        <translation>Fehler beim Abrufen der Geräteaktualisierungen</translation>
    </message>
    <message>
        <source>Downloading device updates: %1%</source>
        <translation>Geräteaktualisierungen werden heruntergeladen: %1%</translation>
    </message>
    <message>
        <source>You are using the latest version of ZEVI Kadrel (%1)</source>
        <translation>Sie verwenden die neueste Version von ZEVI Kadrel (%1)</translation>
    </message>
    <message>
        <source>You have the lastest definition of device updates</source>
        <translation>Sie haben die neueste Definition der Geräteaktualisierungen</translation>
    </message>
    <message>
        <source>Connection error</source>
        <translation>Verbindungsfehler</translation>
    </message>
    <message>
        <source>&lt;b&gt;Update not available:&lt;/b&gt; %1</source>
        <translation>&lt;b&gt;Aktualisierung nicht verfügbar:&lt;/b&gt; %1</translation>
    </message>
    <message>
        <source>%1 could not be started: %2</source>
        <translation>%1 konnte nicht gestartet werden: %2</translation>
    </message>
    <message>
        <source>The program file %1 was not found.</source>
        <translation>Die Programmdatei %1 wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to start the program:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Das Programm kann nicht gestartet werden:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Closes the log shown; available while a log is open or being recorded</source>
        <translation>Schließt das angezeigte Log; verfügbar, solange ein Log geöffnet ist oder aufgezeichnet wird</translation>
    </message>
    <message>
        <source>Exports the log shown; available once a log is open or a recording has stopped</source>
        <translation>Exportiert das angezeigte Log; verfügbar, sobald ein Log geöffnet ist oder eine Aufzeichnung beendet wurde</translation>
    </message>
    <message>
        <source>Plays or pauses the open log; available once a log is open</source>
        <translation>Spielt das geöffnete Log ab oder hält es an; verfügbar, sobald ein Log geöffnet ist</translation>
    </message>
    <message>
        <source>Stops playback; available once a log is open</source>
        <translation>Beendet die Wiedergabe; verfügbar, sobald ein Log geöffnet ist</translation>
    </message>
    <message>
        <source>Moves playback forward; available once a log is open</source>
        <translation>Springt in der Wiedergabe vorwärts; verfügbar, sobald ein Log geöffnet ist</translation>
    </message>
    <message>
        <source>Moves playback back; available once a log is open</source>
        <translation>Springt in der Wiedergabe zurück; verfügbar, sobald ein Log geöffnet ist</translation>
    </message>
    <message>
        <source>Plays the log faster; available once a log is open</source>
        <translation>Spielt das Log schneller ab; verfügbar, sobald ein Log geöffnet ist</translation>
    </message>
    <message>
        <source>Plays the log slower; available once a log is open</source>
        <translation>Spielt das Log langsamer ab; verfügbar, sobald ein Log geöffnet ist</translation>
    </message>
    <message>
        <source>Plays the log at its own speed; available once a log is open</source>
        <translation>Spielt das Log in seiner eigenen Geschwindigkeit ab; verfügbar, sobald ein Log geöffnet ist</translation>
    </message>
    <message>
        <source>Records live telemetry; not available while a recording runs</source>
        <translation>Zeichnet die Live-Telemetrie auf; nicht verfügbar, während eine Aufzeichnung läuft</translation>
    </message>
    <message>
        <source>Opens the connected transmitter; available while a transmitter is connected</source>
        <translation>Öffnet den angeschlossenen Sender; verfügbar, solange ein Sender angeschlossen ist</translation>
    </message>
    <message>
        <source>Opens the terminal box; available while a terminal box is connected</source>
        <translation>Öffnet die Terminalbox; verfügbar, solange eine Terminalbox angeschlossen ist</translation>
    </message>
    <message>
        <source>Downloads the GPS logger&apos;s records; available while the serial port is open</source>
        <translation>Lädt die Aufzeichnungen des GPS-Loggers herunter; verfügbar, solange die serielle Schnittstelle geöffnet ist</translation>
    </message>
    <message>
        <source>Not part of this build of the program</source>
        <translation>Nicht Teil dieser Ausgabe des Programms</translation>
    </message>
    <message>
        <source>The desktop has no program set up to show the help page %1.</source>
        <translation>Auf dem Desktop ist kein Programm eingerichtet, das die Hilfeseite %1 anzeigen kann.</translation>
    </message>
    <message>
        <source>The help page %1 was not found.</source>
        <translation>Die Hilfeseite %1 wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to open the help page:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Die Hilfeseite kann nicht geöffnet werden:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>No update server is set.</source>
        <translation>Es ist kein Aktualisierungsserver eingestellt.</translation>
    </message>
</context>
<context>
    <name>ManageBackupsManagePage</name>
    <message>
        <source>Backups viewer</source>
        <translation>Sicherungsübersicht</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Delete backup</source>
        <translation>Sicherung löschen</translation>
    </message>
    <message>
        <source>Do you really want to permanently remove the backup?</source>
        <translation>Möchten Sie die Sicherung wirklich endgültig entfernen?</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>There was an error while removing the backup.</source>
        <translation>Beim Entfernen der Sicherung ist ein Fehler aufgetreten.</translation>
    </message>
</context>
<context>
    <name>ManageBackupsPages</name>
    <message>
        <source>View backups</source>
        <translation>Sicherungen anzeigen</translation>
    </message>
    <message>
        <source>Browse and remove transmitter backups in database.</source>
        <translation>Sicherungen des Senders in der Datenbank durchsehen und entfernen.</translation>
    </message>
</context>
<context>
    <name>ModelFolderTree</name>
    <message>
        <source>(%1 folders, %2 logs)</source>
        <translation>(%1 Ordner, %2 Logs)</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Details</translation>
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
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modell</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Bildschirmfoto</translation>
    </message>
    <message>
        <source>Model Data</source>
        <translation>Modelldaten</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Layout</translation>
    </message>
    <message>
        <source>Created</source>
        <translation>Erstellt</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Geändert</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Sensor</source>
        <translation>Sensor</translation>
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
        <translation>Wird geladen...</translation>
    </message>
    <message>
        <source>Connection error.</source>
        <translation>Verbindungsfehler.</translation>
    </message>
</context>
<context>
    <name>QuickViewHost</name>
    <message>
        <source>Display error</source>
        <translation>Anzeigefehler</translation>
    </message>
    <message>
        <source>Error encountered while loading graphics</source>
        <translation>Beim Laden der Grafik ist ein Fehler aufgetreten</translation>
    </message>
    <message>
        <source>This view cannot be shown: the system gives it no OpenGL drawing.</source>
        <translation>Diese Ansicht kann nicht angezeigt werden: Das System stellt ihr kein OpenGL-Zeichnen bereit.</translation>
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
        <translation>Größe</translation>
    </message>
</context>
<context>
    <name>RestoreFinishPage</name>
    <message>
        <source>Corvo Transmitter Recovery</source>
        <translation>Corvo-Senderwiederherstellung</translation>
    </message>
    <message>
        <source>Your transmitter has been successfully recovered.</source>
        <translation>Ihr Sender wurde erfolgreich wiederhergestellt.</translation>
    </message>
    <message>
        <source>The backup was restored except for these entries:</source>
        <translation>Die Sicherung wurde bis auf diese Einträge wiederhergestellt:</translation>
    </message>
</context>
<context>
    <name>RestoreIntroPage</name>
    <message>
        <source>Corvo Transmitter Recovery</source>
        <translation>Corvo-Senderwiederherstellung</translation>
    </message>
    <message>
        <source>This wizard will guide you through restoring your ZEVI Corvo transmitter from backup.</source>
        <translation>Dieser Assistent führt Sie durch die Wiederherstellung Ihres ZEVI-Corvo-Senders aus einer Sicherung.</translation>
    </message>
</context>
<context>
    <name>RestorePages</name>
    <message>
        <source>Recover the Transmitter</source>
        <translation>Sender wiederherstellen</translation>
    </message>
    <message>
        <source>Helps you to restore your transmitter from a backup.</source>
        <translation>Hilft Ihnen, Ihren Sender aus einer Sicherung wiederherzustellen.</translation>
    </message>
</context>
<context>
    <name>RestoreProgressPage</name>
    <message>
        <source>Do you really want to cancel the recovery process?</source>
        <translation>Möchten Sie die Wiederherstellung wirklich abbrechen?</translation>
    </message>
    <message>
        <source>Corvo Transmitter Recovery</source>
        <translation>Corvo-Senderwiederherstellung</translation>
    </message>
    <message>
        <source>Not restored:</source>
        <translation>Nicht wiederhergestellt:</translation>
    </message>
</context>
<context>
    <name>RestoreSelectionPage</name>
    <message>
        <source>Corvo Transmitter Recovery</source>
        <translation>Corvo-Senderwiederherstellung</translation>
    </message>
    <message>
        <source>Recover</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Select backup source:</source>
        <translation>Quelle der Sicherung wählen:</translation>
    </message>
    <message>
        <source>Backup details</source>
        <translation>Details der Sicherung</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Contents</source>
        <translation>Inhalt</translation>
    </message>
    <message>
        <source>Database</source>
        <translation>Datenbank</translation>
    </message>
    <message>
        <source>Select your backup file:</source>
        <translation>Wählen Sie Ihre Sicherungsdatei:</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Durchsuchen...</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Backup file</source>
        <translation>Sicherungsdatei</translation>
    </message>
    <message>
        <source>Different transmitter</source>
        <translation>Anderer Sender</translation>
    </message>
    <message>
        <source>This backup was made of a %1, but the connected transmitter is a %2. Do you really want to restore it?</source>
        <translation>Diese Sicherung stammt von einem %1, der angeschlossene Sender ist jedoch ein %2. Möchten Sie sie wirklich wiederherstellen?</translation>
    </message>
    <message>
        <source>No backup selected</source>
        <translation>Keine Sicherung ausgewählt</translation>
    </message>
    <message>
        <source>Please select backup.</source>
        <translation>Bitte wählen Sie eine Sicherung aus.</translation>
    </message>
    <message>
        <source>No file selected</source>
        <translation>Keine Datei ausgewählt</translation>
    </message>
    <message>
        <source>Please select a valid file.</source>
        <translation>Bitte wählen Sie eine gültige Datei aus.</translation>
    </message>
    <message>
        <source>Invalid file</source>
        <translation>Ungültige Datei</translation>
    </message>
    <message>
        <source>Selected file is not a valid backup. Please select a valid backup.</source>
        <translation>Die ausgewählte Datei ist keine gültige Sicherung. Bitte wählen Sie eine gültige Sicherung aus.</translation>
    </message>
</context>
<context>
    <name>RestoreWorker</name>
    <message>
        <source>There was an error during reading backup from database.</source>
        <translation>Beim Lesen der Sicherung aus der Datenbank ist ein Fehler aufgetreten.</translation>
    </message>
    <message>
        <source>Unable to open the backup. If problem persists the backup is probably corrupted.</source>
        <translation>Die Sicherung kann nicht geöffnet werden. Wenn das Problem weiterhin besteht, ist die Sicherung wahrscheinlich beschädigt.</translation>
    </message>
    <message>
        <source>Unable to create &quot;%1&quot; file. Can&apos;t proceed to restoration.</source>
        <translation>Die Datei „%1“ kann nicht angelegt werden. Die Wiederherstellung kann nicht fortgesetzt werden.</translation>
    </message>
    <message>
        <source>Unable to recover</source>
        <translation>Wiederherstellung nicht möglich</translation>
    </message>
    <message>
        <source>An unexpected error has occurred.</source>
        <translation>Ein unerwarteter Fehler ist aufgetreten.</translation>
    </message>
    <message>
        <source>The transmitter is no longer connected. The recovery was stopped.</source>
        <translation>Der Sender ist nicht mehr verbunden. Die Wiederherstellung wurde abgebrochen.</translation>
    </message>
</context>
<context>
    <name>SDLJoystick</name>
    <message>
        <source>Not connected (%1)</source>
        <translation>Nicht verbunden (%1)</translation>
    </message>
</context>
<context>
    <name>SaveFileDownloader</name>
    <message>
        <source>Unable to save output file &apos;%1&apos;.</source>
        <translation>Ausgabedatei &apos;%1&apos; kann nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>Downloaded file hash does not match.</source>
        <translation>Die Prüfsumme der heruntergeladenen Datei stimmt nicht überein.</translation>
    </message>
    <message>
        <source>Unable to write &quot;%1&quot;: %2</source>
        <translation>„%1“ kann nicht geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>SensorsModel</name>
    <message>
        <source>Sensor param</source>
        <translation>Sensorparameter</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Einheit</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>%1. Param</source>
        <translation>%1. Parameter</translation>
    </message>
    <message>
        <source>(%1 items)</source>
        <translation>(%1 Einträge)</translation>
    </message>
    <message>
        <source>Unnamed sensor</source>
        <translation>Unbenannter Sensor</translation>
    </message>
</context>
<context>
    <name>SerialComboBox</name>
    <message>
        <source>None</source>
        <translation>Keiner</translation>
    </message>
</context>
<context>
    <name>SerialPortWrapper</name>
    <message>
        <source>TAVO Bus: Device disconnected</source>
        <translation>TAVO Bus: Gerät getrennt</translation>
    </message>
    <message>
        <source>TAVO Bus: Error reading device</source>
        <translation>TAVO Bus: Fehler beim Lesen des Geräts</translation>
    </message>
    <message>
        <source>TAVO Bus: Error writing device</source>
        <translation>TAVO Bus: Fehler beim Schreiben des Geräts</translation>
    </message>
    <message>
        <source>Unable to open serial port %1.
Error: %2</source>
        <translation>Serielle Schnittstelle %1 kann nicht geöffnet werden.
Fehler: %2</translation>
    </message>
    <message>
        <source>Unable to set serial port parameters!
Error: %1</source>
        <translation>Parameter der seriellen Schnittstelle können nicht gesetzt werden!
Fehler: %1</translation>
    </message>
    <message>
        <source>&lt;b&gt;Serial port error:&lt;/b&gt;&lt;br&gt;%1</source>
        <translation>&lt;b&gt;Fehler der seriellen Schnittstelle:&lt;/b&gt;&lt;br&gt;%1</translation>
    </message>
    <message>
        <source>Unable to open serial port %1.
The device or the USB adapter is not connected.
Error: %2</source>
        <translation>Serielle Schnittstelle %1 kann nicht geöffnet werden.
Das Gerät oder der USB-Adapter ist nicht angeschlossen.
Fehler: %2</translation>
    </message>
    <message>
        <source>&lt;b&gt;Serial port error:&lt;/b&gt;&lt;br&gt;The device or the USB adapter was disconnected.&lt;br&gt;(%1)</source>
        <translation>&lt;b&gt;Fehler der seriellen Schnittstelle:&lt;/b&gt;&lt;br&gt;Das Gerät oder der USB-Adapter wurde getrennt.&lt;br&gt;(%1)</translation>
    </message>
</context>
<context>
    <name>SyncLogsFinishPage</name>
    <message>
        <source>Corvo Log Sync</source>
        <translation>Corvo-Log-Synchronisation</translation>
    </message>
    <message>
        <source>Your log files have been successfully synchronized with ZEVI Kadrel.</source>
        <translation>Ihre Logdateien wurden erfolgreich mit ZEVI Kadrel synchronisiert.</translation>
    </message>
</context>
<context>
    <name>SyncLogsPages</name>
    <message>
        <source>Synchronize log files</source>
        <translation>Logdateien synchronisieren</translation>
    </message>
    <message>
        <source>Synchronize the transmitter log files with ZEVI Kadrel.</source>
        <translation>Die Logdateien des Senders mit ZEVI Kadrel synchronisieren.</translation>
    </message>
</context>
<context>
    <name>SyncLogsSyncPage</name>
    <message>
        <source>Corvo Log Sync</source>
        <translation>Corvo-Log-Synchronisation</translation>
    </message>
    <message>
        <source>Synchronize</source>
        <translation>Synchronisieren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Transmitter disconnected. Aborting synchronization.</source>
        <translation>Sender getrennt. Die Synchronisation wird abgebrochen.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>No log file selected.</source>
        <translation>Keine Logdatei ausgewählt.</translation>
    </message>
    <message>
        <source>Select at least one log file.</source>
        <translation>Wählen Sie mindestens eine Logdatei aus.</translation>
    </message>
    <message>
        <source>There was an error during creating a model in database.</source>
        <translation>Beim Anlegen eines Modells in der Datenbank ist ein Fehler aufgetreten.</translation>
    </message>
    <message>
        <source>Unable to create the log folder in database</source>
        <translation>Der Log-Ordner kann in der Datenbank nicht angelegt werden</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Unable to save the log file to database</source>
        <translation>Die Logdatei kann nicht in der Datenbank gespeichert werden</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Bestätigung</translation>
    </message>
    <message>
        <source>Do you want to abort the synchronization?</source>
        <translation>Möchten Sie die Synchronisation abbrechen?</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Delete folder</source>
        <translation>Ordner löschen</translation>
    </message>
    <message>
        <source>Delete log file</source>
        <translation>Logdatei löschen</translation>
    </message>
    <message>
        <source>Do you really want to remove the folder permanently?</source>
        <translation>Möchten Sie den Ordner wirklich endgültig entfernen?</translation>
    </message>
    <message>
        <source>Do you really want to remove the log file permanently?</source>
        <translation>Möchten Sie die Logdatei wirklich endgültig entfernen?</translation>
    </message>
    <message>
        <source>There was an error during removing the folder.</source>
        <translation>Beim Entfernen des Ordners ist ein Fehler aufgetreten.</translation>
    </message>
    <message>
        <source>There was an error during removing the log file.</source>
        <translation>Beim Entfernen der Logdatei ist ein Fehler aufgetreten.</translation>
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
        <translation>Die Logdatei kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Unable to load the log file</source>
        <translation>Die Logdatei kann nicht geladen werden</translation>
    </message>
</context>
<context>
    <name>TRAKONImporter</name>
    <message>
        <source>USB adapter not found</source>
        <translation>USB-Adapter nicht gefunden</translation>
    </message>
    <message>
        <source>Download error</source>
        <translation>Fehler beim Herunterladen</translation>
    </message>
    <message>
        <source>No TRAKON module detected.</source>
        <translation>Kein TRAKON-Modul erkannt.</translation>
    </message>
</context>
<context>
    <name>TRAKONRecordsModel</name>
    <message>
        <source>%1 Items</source>
        <translation>%1 Einträge</translation>
    </message>
</context>
<context>
    <name>TavoBusTableModel</name>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
</context>
<context>
    <name>TavoBusWindowCommon</name>
    <message>
        <source>Open TAVO Bus for export</source>
        <translation>Exportdatei für den TAVO Bus wählen</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export device&lt;br&gt; configuration to a file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Gerätekonfiguration kann nicht&lt;br&gt; in eine Datei exportiert werden:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Open TAVO Bus exported data</source>
        <translation>Exportierte Daten des TAVO Bus öffnen</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to import device&lt;br&gt; configuration from a file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Gerätekonfiguration kann nicht&lt;br&gt; aus einer Datei importiert werden:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Device information</source>
        <translation>Geräteinformationen</translation>
    </message>
    <message>
        <source>Please update your device &lt;ul&gt;&lt;li&gt;%1 Version %2.%3 &lt;i&gt;(Required %4.%5)&lt;/i&gt;&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>Bitte aktualisieren Sie Ihr Gerät &lt;ul&gt;&lt;li&gt;%1 Version %2.%3 &lt;i&gt;(erforderlich: %4.%5)&lt;/i&gt;&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Device error</source>
        <translation>Gerätefehler</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Neu verbinden</translation>
    </message>
</context>
<context>
    <name>TavoRoot</name>
    <message>
        <source>Loading</source>
        <translation>Wird geladen</translation>
    </message>
    <message>
        <source>&lt;&lt; Import settings</source>
        <translation>&lt;&lt; Einstellungen importieren</translation>
    </message>
    <message>
        <source>Export settings &gt;&gt;</source>
        <translation>Einstellungen exportieren &gt;&gt;</translation>
    </message>
</context>
<context>
    <name>TelemetryData</name>
    <message>
        <source>The log file ends early: the incomplete end of its last line was left out.</source>
        <translation>Die Logdatei endet vorzeitig: Das unvollständige Ende ihrer letzten Zeile wurde ausgelassen.</translation>
    </message>
</context>
<context>
    <name>TransmitterLogsModel</name>
    <message>
        <source>Log files</source>
        <translation>Logdateien</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modell</translation>
    </message>
</context>
<context>
    <name>TransmitterWizard</name>
    <message>
        <source>ZEVI Transmitter Wizard</source>
        <translation>ZEVI-Sender-Assistent</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
</context>
<context>
    <name>UndrawnWindow</name>
    <message>
        <source>This view cannot be shown: the system gives it no OpenGL drawing.</source>
        <translation>Diese Ansicht kann nicht angezeigt werden: Das System stellt ihr kein OpenGL-Zeichnen bereit.</translation>
    </message>
    <message>
        <source>The window stays in the layout as it is.</source>
        <translation>Das Fenster bleibt unverändert im Layout.</translation>
    </message>
</context>
<context>
    <name>UnknownWindow</name>
    <message>
        <source>&quot;%1&quot; is not available in this version.</source>
        <translation>„%1“ ist in dieser Version nicht verfügbar.</translation>
    </message>
    <message>
        <source>The window stays in the layout as it is.</source>
        <translation>Das Fenster bleibt unverändert im Layout.</translation>
    </message>
</context>
<context>
    <name>UpdateBackupSettingsPromptPage</name>
    <message>
        <source>Your transmitter settings will be backed up in the next step.

We strongly recommend you to perform this step. However, if you have already backed up your settings
or just don&apos;t want to do the backup you can skip directly to the updater.</source>
        <translation>Im nächsten Schritt werden die Einstellungen Ihres Senders gesichert.

Wir empfehlen dringend, diesen Schritt auszuführen. Wenn Sie Ihre Einstellungen jedoch bereits gesichert haben
oder keine Sicherung wünschen, können Sie direkt zur Aktualisierung springen.</translation>
    </message>
    <message>
        <source>Skip the backup</source>
        <translation>Sicherung überspringen</translation>
    </message>
</context>
<context>
    <name>UpdateCheckPage</name>
    <message>
        <source>Detected device</source>
        <translation>Erkanntes Gerät</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modell</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Searching for updates...</source>
        <translation>Suche nach Aktualisierungen...</translation>
    </message>
    <message>
        <source>No updates found for your device.</source>
        <translation>Für Ihr Gerät wurden keine Aktualisierungen gefunden.</translation>
    </message>
    <message>
        <source>Updates found:</source>
        <translation>Gefundene Aktualisierungen:</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>There was an error during downloading the updates list. Try again later.</source>
        <translation>Beim Herunterladen der Liste der Aktualisierungen ist ein Fehler aufgetreten. Versuchen Sie es später erneut.</translation>
    </message>
    <message>
        <source>Error message:</source>
        <translation>Fehlermeldung:</translation>
    </message>
</context>
<context>
    <name>UpdateFinishPage</name>
    <message>
        <source>The update files have been successfully instaled to the transmitter. Please disconnect it from your PC and reboot.</source>
        <translation>Die Aktualisierungsdateien wurden erfolgreich auf dem Sender installiert. Bitte trennen Sie ihn vom PC und starten Sie ihn neu.</translation>
    </message>
    <message>
        <source>The update finished, but these files were not written to the transmitter:
%1

Run the update again to write them. Please disconnect the transmitter from your PC and reboot.</source>
        <translation>Die Aktualisierung ist abgeschlossen, aber diese Dateien wurden nicht auf den Sender geschrieben:
%1

Führen Sie die Aktualisierung erneut aus, um sie zu schreiben. Bitte trennen Sie den Sender vom PC und starten Sie ihn neu.</translation>
    </message>
</context>
<context>
    <name>UpdateIntroPage</name>
    <message>
        <source>This wizard will guide you through the updating process of your ZEVI Corvo transmitter.</source>
        <translation>Dieser Assistent führt Sie durch die Aktualisierung Ihres ZEVI-Corvo-Senders.</translation>
    </message>
</context>
<context>
    <name>UpdateProgressPage</name>
    <message>
        <source>Do you really want to abort the updating process?</source>
        <translation>Möchten Sie die Aktualisierung wirklich abbrechen?</translation>
    </message>
    <message>
        <source>These files were not written:</source>
        <translation>Diese Dateien wurden nicht geschrieben:</translation>
    </message>
</context>
<context>
    <name>UpdateType</name>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Restore default</source>
        <translation>Standardzustand wiederherstellen</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Benutzerdefiniert</translation>
    </message>
</context>
<context>
    <name>UpdateUpdateOverviewPage</name>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>File description</source>
        <translation>Dateibeschreibung</translation>
    </message>
    <message>
        <source>Select the update type:</source>
        <translation>Art der Aktualisierung wählen:</translation>
    </message>
    <message>
        <source>Nothing selected</source>
        <translation>Nichts ausgewählt</translation>
    </message>
    <message>
        <source>Nothing was selected for the update. Please select at least one item.</source>
        <translation>Für die Aktualisierung wurde nichts ausgewählt. Bitte wählen Sie mindestens einen Eintrag aus.</translation>
    </message>
</context>
<context>
    <name>UpdateWorker</name>
    <message>
        <source>The transmitter is no longer connected. The update was stopped.</source>
        <translation>Der Sender ist nicht mehr verbunden. Die Aktualisierung wurde abgebrochen.</translation>
    </message>
    <message>
        <source>The destination &quot;%1&quot; lies outside the transmitter volume. It was not written.</source>
        <translation>Das Ziel „%1“ liegt außerhalb des Datenträgers des Senders. Es wurde nicht geschrieben.</translation>
    </message>
    <message>
        <source>A folder with the same name as the file &quot;%1&quot; exist. This folder can&apos;t be removed automatically. Please remove the folder manually and try again later.</source>
        <translation>Es gibt einen Ordner mit demselben Namen wie die Datei „%1“. Dieser Ordner kann nicht automatisch entfernt werden. Bitte entfernen Sie den Ordner manuell und versuchen Sie es später erneut.</translation>
    </message>
    <message>
        <source>Can&apos;t create path &quot;%1&quot; on the device.</source>
        <translation>Der Pfad „%1“ kann auf dem Gerät nicht angelegt werden.</translation>
    </message>
    <message>
        <source>File &quot;%1&quot; already up-to-date and valid.</source>
        <translation>Die Datei „%1“ ist bereits aktuell und gültig.</translation>
    </message>
    <message>
        <source>Unable to write file &quot;%1&quot;.</source>
        <translation>Die Datei „%1“ kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Updater error.</source>
        <translation>Fehler bei der Aktualisierung.</translation>
    </message>
    <message>
        <source>SHA1 for file &quot;%1&quot; does not match! Expected: %2</source>
        <translation>Der SHA1-Wert der Datei „%1“ stimmt nicht überein! Erwartet: %2</translation>
    </message>
    <message>
        <source>Error downloading %1: %2</source>
        <translation>Fehler beim Herunterladen von %1: %2</translation>
    </message>
    <message>
        <source>Size of file &quot;%1&quot; does not match! Expected: %2</source>
        <translation>Die Größe der Datei „%1“ stimmt nicht überein! Erwartet: %2</translation>
    </message>
    <message>
        <source>Unable to write &quot;%1&quot; to the transmitter: %2</source>
        <translation>„%1“ kann nicht auf den Sender geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>UpdaterPages</name>
    <message>
        <source>Corvo Transmitter Update</source>
        <translation>Corvo-Senderaktualisierung</translation>
    </message>
    <message>
        <source>Transmitter Update</source>
        <translation>Senderaktualisierung</translation>
    </message>
    <message>
        <source>Update your transmitter to the latest version.</source>
        <translation>Ihren Sender auf die neueste Version aktualisieren.</translation>
    </message>
</context>
<context>
    <name>UpdatesSource</name>
    <message>
        <source>No update server is set.</source>
        <translation>Es ist kein Aktualisierungsserver eingestellt.</translation>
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
        <translation>Sensor hier ablegen</translation>
    </message>
</context>
<context>
    <name>VolumePresence</name>
    <message>
        <source>The transmitter is no longer connected.</source>
        <translation>Der Sender ist nicht mehr verbunden.</translation>
    </message>
</context>
<context>
    <name>WidgetContainer</name>
    <message>
        <source>Menu</source>
        <translation>Menü</translation>
    </message>
    <message>
        <source>Set window type</source>
        <translation>Fenstertyp festlegen</translation>
    </message>
    <message>
        <source>Add window horizontally</source>
        <translation>Fenster horizontal hinzufügen</translation>
    </message>
    <message>
        <source>Add window vertically</source>
        <translation>Fenster vertikal hinzufügen</translation>
    </message>
    <message>
        <source>Undock window</source>
        <translation>Fenster abdocken</translation>
    </message>
    <message>
        <source>Copy window properties</source>
        <translation>Fenstereigenschaften kopieren</translation>
    </message>
    <message>
        <source>Paste window properties</source>
        <translation>Fenstereigenschaften einfügen</translation>
    </message>
    <message>
        <source>Remove window</source>
        <translation>Fenster entfernen</translation>
    </message>
    <message>
        <source>ZEVI Kadrel: Data Window</source>
        <translation>ZEVI Kadrel: Datenfenster</translation>
    </message>
    <message>
        <source>Moves the window into a window of its own; the main window&apos;s own area stays</source>
        <translation>Verschiebt das Fenster in ein eigenes Fenster; der eigene Bereich des Hauptfensters bleibt</translation>
    </message>
    <message>
        <source>Gives this window the properties copied from another; copy a window&apos;s properties first</source>
        <translation>Überträgt die von einem anderen Fenster kopierten Eigenschaften auf dieses; kopieren Sie zuerst die Eigenschaften eines Fensters</translation>
    </message>
    <message>
        <source>Removes the window from its area; the main window&apos;s own area stays</source>
        <translation>Entfernt das Fenster aus seinem Bereich; der eigene Bereich des Hauptfensters bleibt</translation>
    </message>
</context>
<context>
    <name>WidgetDataTable</name>
    <message>
        <source>The table stops after %1 rows: a parameter reaches too far in time. A longer sampling period shows more.</source>
        <translation>Die Tabelle endet nach %1 Zeilen: Ein Parameter reicht zeitlich zu weit. Ein längeres Abtastintervall zeigt mehr.</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Daten</translation>
    </message>
    <message>
        <source>Table properties</source>
        <translation>Tabelleneigenschaften</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>Sampling period:</source>
        <translation>Abtastintervall:</translation>
    </message>
    <message>
        <source>Interpolate values</source>
        <translation>Werte interpolieren</translation>
    </message>
    <message>
        <source>Smooths the data table</source>
        <translation>Glättet die Datentabelle</translation>
    </message>
    <message>
        <source>Show only valid data</source>
        <translation>Nur gültige Daten anzeigen</translation>
    </message>
    <message>
        <source>Only valid values shall be displayed. If not valid, empty cell is shown.</source>
        <translation>Es werden nur gültige Werte angezeigt. Bei einem ungültigen Wert bleibt die Zelle leer.</translation>
    </message>
    <message>
        <source>Export to Excel...</source>
        <translation>Nach Excel exportieren...</translation>
    </message>
    <message>
        <source>Export options:</source>
        <translation>Exportoptionen:</translation>
    </message>
    <message>
        <source>Export to CSV...</source>
        <translation>Nach CSV exportieren...</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Data table menu</source>
        <translation>Menü der Datentabelle</translation>
    </message>
    <message>
        <source>Remove &quot;%1&quot;</source>
        <translation>„%1“ entfernen</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>Alle entfernen</translation>
    </message>
    <message>
        <source>Save as CSV file</source>
        <translation>Als CSV-Datei speichern</translation>
    </message>
    <message>
        <source>CSV files (*.csv);;All files(*.*)</source>
        <translation>CSV-Dateien (*.csv);;Alle Dateien(*.*)</translation>
    </message>
    <message>
        <source>CSV Export Error</source>
        <translation>CSV-Exportfehler</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export CSV file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;CSV-Datei kann nicht exportiert werden:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
    <message>
        <source>Save as Excel sheet</source>
        <translation>Als Excel-Tabelle speichern</translation>
    </message>
    <message>
        <source>Excel files (*.xlsx);;All files(*.*)</source>
        <translation>Excel-Dateien (*.xlsx);;Alle Dateien(*.*)</translation>
    </message>
    <message>
        <source>Excel Export Error</source>
        <translation>Excel-Exportfehler</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export Excel file:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</source>
        <translation>&lt;b&gt;Excel-Datei kann nicht exportiert werden:&lt;/b&gt;&lt;ul&gt;&lt;li&gt;%1&lt;/li&gt;&lt;/ul&gt;</translation>
    </message>
</context>
<context>
    <name>WidgetDeviceTree</name>
    <message>
        <source>Device</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Connected devices</source>
        <translation>Angeschlossene Geräte</translation>
    </message>
    <message>
        <source>Edit properties...</source>
        <translation>Eigenschaften bearbeiten...</translation>
    </message>
    <message>
        <source>Open device dialog...</source>
        <translation>Gerätedialog öffnen...</translation>
    </message>
    <message>
        <source>Opens device properties dialog</source>
        <translation>Öffnet den Dialog der Geräteeigenschaften</translation>
    </message>
    <message>
        <source>Opens device dialog</source>
        <translation>Öffnet den Gerätedialog</translation>
    </message>
    <message>
        <source>Show all registers</source>
        <translation>Alle Register anzeigen</translation>
    </message>
    <message>
        <source>Displays all device registers</source>
        <translation>Zeigt alle Register des Geräts an</translation>
    </message>
    <message>
        <source>Refresh sensors</source>
        <translation>Sensoren aktualisieren</translation>
    </message>
    <message>
        <source>Refresh sensor list</source>
        <translation>Sensorliste aktualisieren</translation>
    </message>
</context>
<context>
    <name>WidgetDial</name>
    <message>
        <source>Properties...</source>
        <translation>Eigenschaften...</translation>
    </message>
    <message>
        <source>Remove sensor</source>
        <translation>Sensor entfernen</translation>
    </message>
</context>
<context>
    <name>WidgetDialProperties</name>
    <message>
        <source>Dial properties</source>
        <translation>Eigenschaften des Zeigerinstruments</translation>
    </message>
    <message>
        <source>Automatic range</source>
        <translation>Automatischer Bereich</translation>
    </message>
    <message>
        <source>Manual range: Maximum</source>
        <translation>Manueller Bereich: Maximum</translation>
    </message>
    <message>
        <source>Manual range: Minimum</source>
        <translation>Manueller Bereich: Minimum</translation>
    </message>
</context>
<context>
    <name>WidgetFactory</name>
    <message>
        <source>Model selection</source>
        <translation>Modellwahl</translation>
    </message>
    <message>
        <source>Chart</source>
        <translation>Diagramm</translation>
    </message>
    <message>
        <source>GPS map</source>
        <translation>GPS-Karte</translation>
    </message>
    <message>
        <source>Available telemetry</source>
        <translation>Verfügbare Telemetrie</translation>
    </message>
    <message>
        <source>Device Explorer</source>
        <translation>Geräte</translation>
    </message>
    <message>
        <source>ZEVI RSS reader</source>
        <translation>ZEVI-RSS-Reader</translation>
    </message>
    <message>
        <source>Actual values</source>
        <translation>Istwerte</translation>
    </message>
    <message>
        <source>Data table</source>
        <translation>Datentabelle</translation>
    </message>
    <message>
        <source>Dial</source>
        <translation>Instrument</translation>
    </message>
    <message>
        <source>Artificial horizon</source>
        <translation>Künstlicher Horizont</translation>
    </message>
</context>
<context>
    <name>WidgetGraph</name>
    <message>
        <source>Visualization menu</source>
        <translation>Anzeigemenü</translation>
    </message>
    <message>
        <source>Show alarms (%1 items)</source>
        <translation>Alarme anzeigen (%1 Einträge)</translation>
    </message>
    <message>
        <source>Show time grid</source>
        <translation>Zeitraster anzeigen</translation>
    </message>
    <message>
        <source>Reset timeline</source>
        <translation>Zeitachse zurücksetzen</translation>
    </message>
    <message>
        <source>Export image...</source>
        <translation>Bild exportieren...</translation>
    </message>
    <message>
        <source>Theme</source>
        <translation>Farbschema</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Weiß</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Schwarz</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Grau</translation>
    </message>
    <message>
        <source>Properties...</source>
        <translation>Eigenschaften...</translation>
    </message>
    <message>
        <source>Auto zoom</source>
        <translation>Automatischer Zoom</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>Alle entfernen</translation>
    </message>
</context>
<context>
    <name>WidgetGraphExport</name>
    <message>
        <source>Export image</source>
        <translation>Bild exportieren</translation>
    </message>
    <message>
        <source>Export settings</source>
        <translation>Exporteinstellungen</translation>
    </message>
    <message>
        <source>&lt;b&gt;Exported image&lt;/b&gt;</source>
        <translation>&lt;b&gt;Exportiertes Bild&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Set file...</source>
        <translation>Datei festlegen...</translation>
    </message>
    <message>
        <source>px</source>
        <translation>px</translation>
    </message>
    <message>
        <source>Image width</source>
        <translation>Bildbreite</translation>
    </message>
    <message>
        <source>Image height</source>
        <translation>Bildhöhe</translation>
    </message>
    <message>
        <source>Exporting the image %1...</source>
        <translation>Bild %1 wird exportiert...</translation>
    </message>
    <message>
        <source>Export PNG image</source>
        <translation>PNG-Bild exportieren</translation>
    </message>
    <message>
        <source>PNG images (*.png)</source>
        <translation>PNG-Bilder (*.png)</translation>
    </message>
    <message>
        <source>Choose the file to write the image to.</source>
        <translation>Wählen Sie die Datei, in die das Bild geschrieben wird.</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>Datei vorhanden</translation>
    </message>
    <message>
        <source>File exists. Overwrite?</source>
        <translation>Die Datei ist bereits vorhanden. Überschreiben?</translation>
    </message>
    <message>
        <source>Ouf of memory</source>
        <translation>Nicht genügend Speicher</translation>
    </message>
    <message>
        <source>Unable to allocate enough memory for the image. Image resolution may be too large.</source>
        <translation>Für das Bild kann nicht genügend Speicher reserviert werden. Die Bildauflösung ist möglicherweise zu hoch.</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export image&lt;/b&gt;&lt;br&gt;%1&lt;br&gt;%2</source>
        <translation>&lt;b&gt;Bild kann nicht exportiert werden&lt;/b&gt;&lt;br&gt;%1&lt;br&gt;%2</translation>
    </message>
</context>
<context>
    <name>WidgetGraphProperties</name>
    <message>
        <source>Visual appearance</source>
        <translation>Darstellung</translation>
    </message>
    <message>
        <source>Set color...</source>
        <translation>Farbe festlegen...</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>px</source>
        <translation>px</translation>
    </message>
    <message>
        <source>Line width</source>
        <translation>Linienstärke</translation>
    </message>
    <message>
        <source>Fill chart</source>
        <translation>Diagramm füllen</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>[Y] axis properties</source>
        <translation>Eigenschaften der [Y]-Achse</translation>
    </message>
    <message>
        <source>Show grid</source>
        <translation>Raster anzeigen</translation>
    </message>
    <message>
        <source>Shows grid on Y axis</source>
        <translation>Zeigt das Raster der Y-Achse an</translation>
    </message>
    <message>
        <source>Lock [Y] axis</source>
        <translation>[Y]-Achse sperren</translation>
    </message>
    <message>
        <source>Lock the range against accidental changes</source>
        <translation>Sperrt den Bereich gegen versehentliche Änderungen</translation>
    </message>
    <message>
        <source>Automatic range</source>
        <translation>Automatischer Bereich</translation>
    </message>
    <message>
        <source>Manual range: Maximum</source>
        <translation>Manueller Bereich: Maximum</translation>
    </message>
    <message>
        <source>Manual range: Minimum</source>
        <translation>Manueller Bereich: Minimum</translation>
    </message>
    <message>
        <source>Set the units to be displayed</source>
        <translation>Legt die angezeigten Einheiten fest</translation>
    </message>
    <message>
        <source>Convert to unit</source>
        <translation>In Einheit umrechnen</translation>
    </message>
    <message>
        <source>Set as default sensor properties</source>
        <translation>Als Standardeigenschaften des Sensors festlegen</translation>
    </message>
    <message>
        <source>Chart properties: %1</source>
        <translation>Diagrammeigenschaften: %1</translation>
    </message>
</context>
<context>
    <name>WidgetHorizon</name>
    <message>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
</context>
<context>
    <name>WidgetHorizonProperties</name>
    <message>
        <source>Horizon properties</source>
        <translation>Eigenschaften des Horizonts</translation>
    </message>
    <message>
        <source>Selected sensors</source>
        <translation>Ausgewählte Sensoren</translation>
    </message>
    <message>
        <source>Roll</source>
        <translation>Rollen</translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation>Nicken</translation>
    </message>
    <message>
        <source>Not set</source>
        <translation>Nicht festgelegt</translation>
    </message>
</context>
<context>
    <name>WidgetLogSensors</name>
    <message>
        <source>Export to KML...</source>
        <translation>Nach KML exportieren...</translation>
    </message>
    <message>
        <source>Exports the GPS path to KML</source>
        <translation>Exportiert den GPS-Pfad nach KML</translation>
    </message>
    <message>
        <source>Delete sensors</source>
        <translation>Sensoren löschen</translation>
    </message>
    <message>
        <source>Delete sensor list</source>
        <translation>Sensorliste löschen</translation>
    </message>
    <message>
        <source>Realtime logging</source>
        <translation>Echtzeitaufzeichnung</translation>
    </message>
    <message>
        <source>Start/stop real-time logging</source>
        <translation>Echtzeitaufzeichnung starten/stoppen</translation>
    </message>
</context>
<context>
    <name>WidgetMaps</name>
    <message>
        <source>No key for the map service %1 is set: only images already cached are shown.</source>
        <translation>Für den Kartendienst %1 ist kein Schlüssel festgelegt: Es werden nur bereits zwischengespeicherte Bilder angezeigt.</translation>
    </message>
    <message>
        <source>Export to KML...</source>
        <translation>Nach KML exportieren...</translation>
    </message>
    <message>
        <source>Map provider</source>
        <translation>Kartenanbieter</translation>
    </message>
    <message>
        <source>Set map provider and map type</source>
        <translation>Kartenanbieter und Kartentyp festlegen</translation>
    </message>
    <message>
        <source>Clear map cache</source>
        <translation>Karten-Cache leeren</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Eigenschaften</translation>
    </message>
</context>
<context>
    <name>WidgetMapsProperties</name>
    <message>
        <source>Map properties</source>
        <translation>Karteneigenschaften</translation>
    </message>
    <message>
        <source>Position sensor</source>
        <translation>Positionssensor</translation>
    </message>
    <message>
        <source>Latitude</source>
        <translation>Breitengrad</translation>
    </message>
    <message>
        <source>Longitude</source>
        <translation>Längengrad</translation>
    </message>
    <message>
        <source>Restrict displayed route</source>
        <translation>Angezeigte Route begrenzen</translation>
    </message>
    <message>
        <source>Display only last</source>
        <translation>Nur die letzten</translation>
    </message>
    <message>
        <source>Line color</source>
        <translation>Linienfarbe</translation>
    </message>
    <message>
        <source>Change line color</source>
        <translation>Linienfarbe ändern</translation>
    </message>
    <message>
        <source>Sensor</source>
        <translation>Sensor</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <source>Not set</source>
        <translation>Nicht festgelegt</translation>
    </message>
</context>
<context>
    <name>WidgetModel</name>
    <message>
        <source>New model</source>
        <translation>Neues Modell</translation>
    </message>
    <message>
        <source>New folder</source>
        <translation>Neuer Ordner</translation>
    </message>
    <message>
        <source>The model database is not available.</source>
        <translation>Die Modelldatenbank ist nicht verfügbar.</translation>
    </message>
    <message>
        <source>Model name:</source>
        <translation>Modellname:</translation>
    </message>
    <message>
        <source>[New model]</source>
        <translation>[Neues Modell]</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to create the model&lt;/b&gt;</source>
        <translation>&lt;b&gt;Modell kann nicht angelegt werden&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Folder name:</source>
        <translation>Ordnername:</translation>
    </message>
    <message>
        <source>[New Folder]</source>
        <translation>[Neuer Ordner]</translation>
    </message>
    <message>
        <source>Models</source>
        <translation>Modelle</translation>
    </message>
    <message>
        <source>Create model...</source>
        <translation>Modell anlegen...</translation>
    </message>
    <message>
        <source>Edit model...</source>
        <translation>Modell bearbeiten...</translation>
    </message>
    <message>
        <source>Delete model</source>
        <translation>Modell löschen</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Create folder...</source>
        <translation>Ordner anlegen...</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Delete folder</source>
        <translation>Ordner löschen</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Export log file</source>
        <translation>Logdatei exportieren</translation>
    </message>
    <message>
        <source>Delete file</source>
        <translation>Datei löschen</translation>
    </message>
    <message>
        <source>Save as Log file</source>
        <translation>Als Logdatei speichern</translation>
    </message>
    <message>
        <source>LOG files (*.log);;All files(*.*)</source>
        <translation>LOG-Dateien (*.log);;Alle Dateien(*.*)</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export log file&lt;/b&gt;&lt;br&gt;Log file doesn&apos;t exist</source>
        <translation>&lt;b&gt;Logdatei kann nicht exportiert werden&lt;/b&gt;&lt;br&gt;Die Logdatei existiert nicht</translation>
    </message>
    <message>
        <source>Exporting the log file %1...</source>
        <translation>Logdatei %1 wird exportiert...</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to export log file&lt;/b&gt;&lt;br&gt;Error writing to disk</source>
        <translation>&lt;b&gt;Logdatei kann nicht exportiert werden&lt;/b&gt;&lt;br&gt;Fehler beim Schreiben auf den Datenträger</translation>
    </message>
    <message>
        <source>Really delete model and all its associated data?</source>
        <translation>Modell und alle zugehörigen Daten wirklich löschen?</translation>
    </message>
    <message>
        <source>&lt;b&gt;Unable to delete the model&lt;/b&gt;</source>
        <translation>&lt;b&gt;Modell kann nicht gelöscht werden&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Really delete folder and all its contents?</source>
        <translation>Ordner und seinen gesamten Inhalt wirklich löschen?</translation>
    </message>
    <message>
        <source>Really delete the log file?</source>
        <translation>Logdatei wirklich löschen?</translation>
    </message>
</context>
<context>
    <name>WidgetRSS</name>
    <message>
        <source>ZEVI model RSS</source>
        <translation>ZEVI-Modell-RSS</translation>
    </message>
    <message>
        <source>&lt;tr class=&quot;%3&quot;&gt;&lt;td class=&quot;article&quot;&gt;&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;&lt;table cellpadding=&quot;5&quot;&gt;&lt;tr&gt;&lt;td bgcolor=&quot;#ffffff&quot; valign=&quot;middle&quot;&gt;%5&lt;/td&gt;&lt;td  valign=&quot;top&quot;&gt;&lt;div align=&quot;justify&quot;&gt;%4&lt;/div&gt;&lt;div align=&quot;right&quot;&gt;&lt;a href=&quot;%2&quot;&gt;Detail&lt;/a&gt;&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;&lt;/td&gt;&lt;/tr&gt;</source>
        <translation>&lt;tr class=&quot;%3&quot;&gt;&lt;td class=&quot;article&quot;&gt;&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;&lt;table cellpadding=&quot;5&quot;&gt;&lt;tr&gt;&lt;td bgcolor=&quot;#ffffff&quot; valign=&quot;middle&quot;&gt;%5&lt;/td&gt;&lt;td  valign=&quot;top&quot;&gt;&lt;div align=&quot;justify&quot;&gt;%4&lt;/div&gt;&lt;div align=&quot;right&quot;&gt;&lt;a href=&quot;%2&quot;&gt;Details&lt;/a&gt;&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;&lt;/td&gt;&lt;/tr&gt;</translation>
    </message>
    <message>
        <source>%1/en/rss/</source>
        <translation>%1/de/rss/</translation>
    </message>
</context>
<context>
    <name>WidgetTavoBusConfig</name>
    <message>
        <source>Channel %1</source>
        <translation>Kanal %1</translation>
    </message>
    <message>
        <source>TAVO Bus Device Properties</source>
        <translation>TAVO Bus – Geräteeigenschaften</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Error loading device configuration file: %1</source>
        <translation>Fehler beim Laden der Gerätekonfigurationsdatei: %1</translation>
    </message>
    <message>
        <source>%1 :: TAVO Bus</source>
        <translation>%1 :: TAVO Bus</translation>
    </message>
    <message>
        <source>&lt;b&gt;Execude command?&lt;/b&gt;&lt;p&gt;- %1&lt;/p&gt;</source>
        <translation>&lt;b&gt;Befehl ausführen?&lt;/b&gt;&lt;p&gt;- %1&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Device error</source>
        <translation>Gerätefehler</translation>
    </message>
    <message>
        <source>Error executing command</source>
        <translation>Fehler beim Ausführen des Befehls</translation>
    </message>
    <message>
        <source>The device window cannot be shown: the system gives it no OpenGL drawing.</source>
        <translation>Das Gerätefenster kann nicht angezeigt werden: Das System stellt ihm kein OpenGL-Zeichnen bereit.</translation>
    </message>
</context>
<context>
    <name>WidgetTavoBusParams</name>
    <message>
        <source>RW values are editable in test mode.</source>
        <translation>RW-Werte können im Testmodus bearbeitet werden.</translation>
    </message>
    <message>
        <source>Import settings from file...</source>
        <translation>Einstellungen aus Datei importieren...</translation>
    </message>
    <message>
        <source>Export settings to file...</source>
        <translation>Einstellungen in Datei exportieren...</translation>
    </message>
    <message>
        <source>TAVO Bus Device Properties</source>
        <translation>TAVO Bus – Geräteeigenschaften</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Error loading device configuration file: %1</source>
        <translation>Fehler beim Laden der Gerätekonfigurationsdatei: %1</translation>
    </message>
    <message>
        <source>TAVO Bus Device Properties: %1</source>
        <translation>TAVO Bus – Geräteeigenschaften: %1</translation>
    </message>
    <message>
        <source>The value %1 does not fit this parameter.</source>
        <translation>Der Wert %1 passt nicht zu diesem Parameter.</translation>
    </message>
</context>
<context>
    <name>WidgetValuesQuick</name>
    <message>
        <source>Remove &quot;%1&quot;</source>
        <translation>„%1“ entfernen</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>Alle entfernen</translation>
    </message>
</context>
<context>
    <name>WorkWait</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>Wird abgebrochen...</translation>
    </message>
</context>
<context>
    <name>WriteFailure</name>
    <message>
        <source>disk full</source>
        <translation>Datenträger voll</translation>
    </message>
    <message>
        <source>read-only disk</source>
        <translation>schreibgeschützter Datenträger</translation>
    </message>
    <message>
        <source>the file could not be created</source>
        <translation>die Datei konnte nicht angelegt werden</translation>
    </message>
    <message>
        <source>%1
Reason: %2</source>
        <translation>%1
Grund: %2</translation>
    </message>
</context>
</TS>
