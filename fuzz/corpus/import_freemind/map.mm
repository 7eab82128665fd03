<map version="1.0.1"><node TEXT="Root"><node TEXT="Left" POSITION="left"><node TEXT="Deep"/></node><node TEXT="Right" POSITION="right"/></node></map>
