<map version="freeplane 1.9.13">
<!--To view this file, download free mind mapping software Freeplane from https://www.freeplane.org -->
<node TEXT="Root" FOLDED="false" ID="ID_1090958577" STYLE="oval">
<font SIZE="18"/>
<hook NAME="MapStyle"><properties show_icon_for_attributes="true" fit_to_viewport="false"/>
<map_styles><stylenode LOCALIZED_TEXT="styles.root_node"><stylenode LOCALIZED_TEXT="styles.predefined" POSITION="right"/></stylenode></map_styles></hook>
<node TEXT="Right&#10;two lines" POSITION="right" ID="ID_1"><node TEXT="child" ID="ID_2"><node TEXT="grandchild" ID="ID_3"/></node></node>
<node TEXT="Left" POSITION="left" ID="ID_4"><richcontent TYPE="DETAILS"><html><body><p>details</p></body></html></richcontent></node>
<node TEXT="" POSITION="bottom_or_right" ID="ID_5"/>
</node>
</map>
