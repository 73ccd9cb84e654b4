<?xml version="1.0" encoding="UTF-8"?>

<PARAMETERS>
  <PARAM id="m1drive" value="11.4"/>
  <PARAM id="m1mix" value="30.8"/>
  <PARAM id="m1var" value="2"/>
  <PARAM id="m4lo" value="800.0"/>
  <PARAM id="oversample" value="2"/>
  <PARAM id="currentPresetIndex" value="84"/>
  <MIDI_MAPPINGS>
    <MAP cc="74" ch="3" param="m1drive"/>
  </MIDI_MAPPINGS>
</PARAMETERS>
